#pragma once
// Emits MS-NRBF records into a byte buffer: little-endian fields, 7-bit length prefixes, UTF-8
// texts. It writes what it is told in the order it is told; a caller lays out a whole stream
// (header, library, class, values, arrays, MessageEnd) the way the format requires.
//
//   nrbf::Writer w;
//   w.Header(1);
//   w.Library(2, "Dronvik, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
//   w.ClassWithMembersAndTypes(1, "StatsData", members, 2);
//   w.Int32(1234); ...; w.MessageEnd();
//   std::vector<std::uint8_t> bytes = w.Take();

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/nrbf/NrbfTypes.h"

namespace dv::nrbf {

class Writer {
public:
    struct Member {
        std::string_view name;
        BinaryType binaryType = BinaryType::Primitive;
        PrimitiveType primitiveType = PrimitiveType::Null;  // for Primitive and PrimitiveArray
    };

    void Header(std::int32_t rootId, std::int32_t headerId = -1);
    void Library(std::int32_t libraryId, std::string_view name);
    // Only member kinds without a class name (everything but SystemClass and Class).
    void ClassWithMembersAndTypes(std::int32_t objectId, std::string_view className, std::span<const Member> members,
                                  std::int32_t libraryId);
    void MemberReference(std::int32_t idRef);
    void ObjectNull();
    void BinaryObjectString(std::int32_t objectId, std::string_view text);
    // The array's header; its `length` elements follow as BinaryObjectString, MemberReference or ObjectNull.
    void ArraySingleString(std::int32_t objectId, std::int32_t length);
    void ArraySinglePrimitive(std::int32_t objectId, const std::vector<bool>& values);
    void MessageEnd();

    // Member values written inline after a class record (MemberPrimitiveUnTyped).
    void Int32(std::int32_t value);
    void Single(float value);
    void Boolean(bool value);

    // Texts that are not valid UTF-8 are written with U+FFFD in place of each bad sequence, as the
    // runtime's encoder does, so the stream stays readable.
    void LengthPrefixedString(std::string_view text);

    const std::vector<std::uint8_t>& Bytes() const { return bytes; }
    std::vector<std::uint8_t> Take() { return std::move(bytes); }

private:
    void Byte(std::uint8_t value) { bytes.push_back(value); }
    void Record(RecordType type) { Byte(static_cast<std::uint8_t>(type)); }
    void U32(std::uint32_t value);

    std::vector<std::uint8_t> bytes;
};

}  // namespace dv::nrbf
