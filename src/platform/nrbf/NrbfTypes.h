#pragma once
// The vocabulary of the MS-NRBF binary record format: record kinds, member kinds, the primitive
// types and the values a member or an array element can hold. The numbers are the ones the
// published format assigns; they appear as single bytes in a stream.
//
//   nrbf::Value v = nrbf::Primitive{std::int32_t{879}};
//   if (const auto* i = nrbf::AsPrimitive<std::int32_t>(v)) { ... }

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace dv::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryArrayType : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// Decimal travels as its invariant-culture text; it is kept as text, never converted.
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};
struct TimeSpan {
    std::int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};
// Ticks in the low 62 bits, the DateTimeKind in the top two, as the format stores them.
struct DateTime {
    std::uint64_t data = 0;
    bool operator==(const DateTime&) const = default;
};

using Primitive = std::variant<bool, std::uint8_t, char32_t, Decimal, double, std::int16_t, std::int32_t, std::int64_t,
                               std::int8_t, float, TimeSpan, DateTime, std::uint16_t, std::uint32_t, std::uint64_t>;

struct Null {
    bool operator==(const Null&) const = default;
};

// A reference to another record of the document. `id` is the id written in the stream (negative
// for records that the format allows to stay unreferenced); `index` is where the decoded record
// sits in the document, filled in once every record is known.
struct Reference {
    std::int32_t id = 0;
    std::uint32_t index = 0;
};

using Value = std::variant<Null, Primitive, Reference>;

// The declared kind of a class member or of an array's elements.
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitiveType = PrimitiveType::Null;  // for Primitive and PrimitiveArray
    std::string className;                              // for SystemClass and Class
    std::int32_t libraryId = 0;                         // for Class
};

PrimitiveType TypeOf(const Primitive& value);
std::string_view NameOf(RecordType type);
std::string_view NameOf(PrimitiveType type);
// True for the primitive types that may appear in data (Null and String only serve method calls).
bool IsDataPrimitive(std::uint8_t type);

template <class T>
const T* AsPrimitive(const Value& value) {
    const auto* primitive = std::get_if<Primitive>(&value);
    return primitive ? std::get_if<T>(primitive) : nullptr;
}

}  // namespace dv::nrbf
