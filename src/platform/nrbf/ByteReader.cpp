#include "platform/nrbf/ByteReader.h"

#include <algorithm>
#include <bit>

#include "platform/nrbf/Utf8.h"

namespace dv::nrbf {

std::size_t MinimumSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        default: return 1;
    }
}

void ByteReader::Need(std::size_t count, std::string_view what) const {
    if (Remaining() < count) {
        Fail(pos, "the stream ends inside " + std::string(what));
    }
}

std::uint8_t ByteReader::U8(std::string_view what) {
    Need(1, what);
    return bytes[pos++];
}

std::int32_t ByteReader::ReadId(std::string_view what) {
    const std::size_t at = pos;
    const auto id = Fixed<std::int32_t>(what);
    if (id == 0) {
        Fail(at, std::string(what) + " is 0, which the format reserves");
    }
    return id;
}

std::int32_t ByteReader::ReadCount(std::string_view what, std::size_t minimumBytesEach) {
    const std::size_t at = pos;
    const auto count = Fixed<std::int32_t>(what);
    if (count < 0) {
        Fail(at, std::string(what) + " is negative (" + std::to_string(count) + ")");
    }
    if (static_cast<std::uint64_t>(count) * minimumBytesEach > Remaining()) {
        Fail(at, std::string(what) + " of " + std::to_string(count) + " cannot fit in the " +
                     std::to_string(Remaining()) + " bytes left before the stream ends");
    }
    return count;
}

std::string ByteReader::ReadString(std::string_view what) {
    const std::size_t at = pos;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
        const std::uint8_t b = U8(what);
        if (i == 4 && b > 0x07) {
            Fail(at, (b & 0x80) ? "the length prefix of " + std::string(what) + " is longer than five bytes"
                                : "the length of " + std::string(what) + " exceeds 2^31 - 1");
        }
        length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) {
            break;
        }
    }
    if (length > Remaining()) {
        Fail(at, "the stream ends inside " + std::string(what) + ", which claims " + std::to_string(length) +
                     " bytes but only " + std::to_string(Remaining()) + " are left");
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data() + pos), length);
    if (!Utf8::IsValid(text)) {
        Fail(at, std::string(what) + " is not valid UTF-8");
    }
    pos += length;
    return std::string(text);
}

PrimitiveType ByteReader::ReadPrimitiveType(std::string_view what) {
    const std::size_t at = pos;
    const std::uint8_t raw = U8(what);
    if (!IsDataPrimitive(raw)) {
        Fail(at, std::string(what) + " is " + std::to_string(raw) + ", not a primitive type of data");
    }
    return static_cast<PrimitiveType>(raw);
}

Primitive ByteReader::ReadPrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return U8("a Boolean") != 0;
        case PrimitiveType::Byte: return U8("a Byte");
        case PrimitiveType::SByte: return static_cast<std::int8_t>(U8("an SByte"));
        case PrimitiveType::Char: {
            Need(1, "a Char");
            const std::size_t window = std::min<std::size_t>(4, Remaining());
            char32_t scalar = 0;
            const std::size_t length =
                Utf8::DecodeOne(std::string_view(reinterpret_cast<const char*>(bytes.data() + pos), window), scalar);
            if (length == 0) {
                Fail(pos, "a Char is not valid UTF-8");
            }
            pos += length;
            return scalar;
        }
        case PrimitiveType::Decimal: return Decimal{ReadString("a Decimal")};
        case PrimitiveType::Int16: return Fixed<std::int16_t>("an Int16");
        case PrimitiveType::UInt16: return Fixed<std::uint16_t>("a UInt16");
        case PrimitiveType::Int32: return Fixed<std::int32_t>("an Int32");
        case PrimitiveType::UInt32: return Fixed<std::uint32_t>("a UInt32");
        case PrimitiveType::Int64: return Fixed<std::int64_t>("an Int64");
        case PrimitiveType::UInt64: return Fixed<std::uint64_t>("a UInt64");
        case PrimitiveType::Single: return std::bit_cast<float>(Fixed<std::uint32_t>("a Single"));
        case PrimitiveType::Double: return std::bit_cast<double>(Fixed<std::uint64_t>("a Double"));
        case PrimitiveType::TimeSpan: return TimeSpan{Fixed<std::int64_t>("a TimeSpan")};
        case PrimitiveType::DateTime: return DateTime{Fixed<std::uint64_t>("a DateTime")};
        case PrimitiveType::Null:
        case PrimitiveType::String: break;
    }
    Fail(pos, "primitive type " + std::to_string(static_cast<int>(type)) + " carries no data value");
}

}  // namespace dv::nrbf
