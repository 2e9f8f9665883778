#pragma once
// Bounded reads of the format's fields from a byte span, for the decoder. Every read checks
// the bytes left first; a failed check throws DecodeFailure, which Decoder::Decode turns into
// its error result, so no caller ever reads past the end or trusts a length it was handed.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/nrbf/NrbfTypes.h"

namespace dv::nrbf {

struct DecodeFailure {
    static constexpr std::size_t NO_OFFSET = std::numeric_limits<std::size_t>::max();
    std::size_t offset;  // where the offending field starts, or NO_OFFSET for the stream as a whole
    std::string message;
};

// The fewest bytes one value of the type takes (Char and Decimal are variable).
std::size_t MinimumSize(PrimitiveType type);

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> inBytes) : bytes(inBytes) {}

protected:
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;

    [[noreturn]] static void Fail(std::size_t at, std::string message) { throw DecodeFailure{at, std::move(message)}; }

    std::size_t Remaining() const { return bytes.size() - pos; }
    void Need(std::size_t count, std::string_view what) const;
    std::uint8_t U8(std::string_view what);

    // A little-endian integer of the type's width.
    template <class T>
    T Fixed(std::string_view what) {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        Need(sizeof(T), what);
        U value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            value = static_cast<U>(value | static_cast<U>(static_cast<U>(bytes[pos + i]) << (8 * i)));
        }
        pos += sizeof(T);
        return static_cast<T>(value);
    }

    // An object or library id; 0 is reserved.
    std::int32_t ReadId(std::string_view what);
    // A non-negative count whose items, at `minimumBytesEach` apiece, fit in the bytes left.
    std::int32_t ReadCount(std::string_view what, std::size_t minimumBytesEach);
    // A LengthPrefixedString: a 7-bit length of at most five bytes, then that many UTF-8 bytes.
    std::string ReadString(std::string_view what);
    PrimitiveType ReadPrimitiveType(std::string_view what);
    Primitive ReadPrimitive(PrimitiveType type);
};

}  // namespace dv::nrbf
