#pragma once
// Builds MS-NRBF bytes by hand, field by field, from the format's own rules, so tests can state
// the exact stream they expect (and craft the variants and the damage they feed the reader)
// without going through the writer under test.
//
//   StreamBuilder s;
//   s.Header(1).Library(2, "Some.Assembly").U8(RT_CLASS_WITH_MEMBERS_AND_TYPES).I32(1).Str("StatsData");

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dv::test {

// Record, member-kind and primitive numbers, written out here rather than taken from the codec.
enum : std::uint8_t {
    RT_HEADER = 0,
    RT_CLASS_WITH_ID = 1,
    RT_SYSTEM_CLASS_WITH_MEMBERS = 2,
    RT_CLASS_WITH_MEMBERS = 3,
    RT_SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES = 4,
    RT_CLASS_WITH_MEMBERS_AND_TYPES = 5,
    RT_STRING = 6,
    RT_BINARY_ARRAY = 7,
    RT_PRIMITIVE_TYPED = 8,
    RT_REFERENCE = 9,
    RT_NULL = 10,
    RT_END = 11,
    RT_LIBRARY = 12,
    RT_NULL_MULTIPLE_256 = 13,
    RT_NULL_MULTIPLE = 14,
    RT_ARRAY_PRIMITIVE = 15,
    RT_ARRAY_OBJECT = 16,
    RT_ARRAY_STRING = 17,
    RT_METHOD_CALL = 21,

    BT_PRIMITIVE = 0,
    BT_STRING = 1,
    BT_OBJECT = 2,
    BT_SYSTEM_CLASS = 3,
    BT_CLASS = 4,
    BT_OBJECT_ARRAY = 5,
    BT_STRING_ARRAY = 6,
    BT_PRIMITIVE_ARRAY = 7,

    PT_BOOLEAN = 1,
    PT_INT32 = 8,
    PT_INT64 = 9,
    PT_SINGLE = 11,
};

class StreamBuilder {
public:
    StreamBuilder& U8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    StreamBuilder& I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    StreamBuilder& I64(std::int64_t v) {
        const auto u = static_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    StreamBuilder& F32(float v) { return I32(std::bit_cast<std::int32_t>(v)); }
    // LengthPrefixedString: the byte count in 7-bit groups, low group first, high bit = more.
    StreamBuilder& Str(std::string_view text) {
        auto n = static_cast<std::uint32_t>(text.size());
        do {
            U8(static_cast<std::uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            n >>= 7;
        } while (n);
        return Raw(text);
    }
    StreamBuilder& Raw(std::string_view raw) {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }

    StreamBuilder& Header(std::int32_t rootId, std::int32_t headerId = -1) {
        return U8(RT_HEADER).I32(rootId).I32(headerId).I32(1).I32(0);
    }
    StreamBuilder& Library(std::int32_t id, std::string_view name) { return U8(RT_LIBRARY).I32(id).Str(name); }
    StreamBuilder& String(std::int32_t id, std::string_view text) { return U8(RT_STRING).I32(id).Str(text); }
    StreamBuilder& Ref(std::int32_t id) { return U8(RT_REFERENCE).I32(id); }
    StreamBuilder& End() { return U8(RT_END); }

    std::vector<std::uint8_t> bytes;
};

}  // namespace dv::test
