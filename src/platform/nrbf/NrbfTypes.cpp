#include "platform/nrbf/NrbfTypes.h"

namespace dv::nrbf {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

PrimitiveType TypeOf(const Primitive& value) {
    return std::visit(Overloaded{
                          [](bool) { return PrimitiveType::Boolean; },
                          [](std::uint8_t) { return PrimitiveType::Byte; },
                          [](char32_t) { return PrimitiveType::Char; },
                          [](const Decimal&) { return PrimitiveType::Decimal; },
                          [](double) { return PrimitiveType::Double; },
                          [](std::int16_t) { return PrimitiveType::Int16; },
                          [](std::int32_t) { return PrimitiveType::Int32; },
                          [](std::int64_t) { return PrimitiveType::Int64; },
                          [](std::int8_t) { return PrimitiveType::SByte; },
                          [](float) { return PrimitiveType::Single; },
                          [](TimeSpan) { return PrimitiveType::TimeSpan; },
                          [](DateTime) { return PrimitiveType::DateTime; },
                          [](std::uint16_t) { return PrimitiveType::UInt16; },
                          [](std::uint32_t) { return PrimitiveType::UInt32; },
                          [](std::uint64_t) { return PrimitiveType::UInt64; },
                      },
                      value);
}

std::string_view NameOf(RecordType type) {
    switch (type) {
        case RecordType::SerializedStreamHeader: return "SerializedStreamHeader";
        case RecordType::ClassWithId: return "ClassWithId";
        case RecordType::SystemClassWithMembers: return "SystemClassWithMembers";
        case RecordType::ClassWithMembers: return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString: return "BinaryObjectString";
        case RecordType::BinaryArray: return "BinaryArray";
        case RecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
        case RecordType::MemberReference: return "MemberReference";
        case RecordType::ObjectNull: return "ObjectNull";
        case RecordType::MessageEnd: return "MessageEnd";
        case RecordType::BinaryLibrary: return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple: return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject: return "ArraySingleObject";
        case RecordType::ArraySingleString: return "ArraySingleString";
        case RecordType::MethodCall: return "MethodCall";
        case RecordType::MethodReturn: return "MethodReturn";
    }
    return "unknown";
}

std::string_view NameOf(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return "Boolean";
        case PrimitiveType::Byte: return "Byte";
        case PrimitiveType::Char: return "Char";
        case PrimitiveType::Decimal: return "Decimal";
        case PrimitiveType::Double: return "Double";
        case PrimitiveType::Int16: return "Int16";
        case PrimitiveType::Int32: return "Int32";
        case PrimitiveType::Int64: return "Int64";
        case PrimitiveType::SByte: return "SByte";
        case PrimitiveType::Single: return "Single";
        case PrimitiveType::TimeSpan: return "TimeSpan";
        case PrimitiveType::DateTime: return "DateTime";
        case PrimitiveType::UInt16: return "UInt16";
        case PrimitiveType::UInt32: return "UInt32";
        case PrimitiveType::UInt64: return "UInt64";
        case PrimitiveType::Null: return "Null";
        case PrimitiveType::String: return "String";
    }
    return "unknown";
}

bool IsDataPrimitive(std::uint8_t type) { return type >= 1 && type <= 16 && type != 4; }

}  // namespace dv::nrbf
