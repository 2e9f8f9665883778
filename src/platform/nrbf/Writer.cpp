#include "platform/nrbf/Writer.h"

#include <bit>
#include <string>

#include "platform/nrbf/Utf8.h"

namespace dv::nrbf {

void Writer::U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        Byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void Writer::Int32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }

void Writer::Single(float value) { U32(std::bit_cast<std::uint32_t>(value)); }

void Writer::Boolean(bool value) { Byte(value ? 1 : 0); }

void Writer::LengthPrefixedString(std::string_view text) {
    std::string sanitized;
    if (!Utf8::IsValid(text)) {
        sanitized = Utf8::Sanitize(text);
        text = sanitized;
    }
    auto length = static_cast<std::uint32_t>(text.size());
    do {
        std::uint8_t b = length & 0x7F;
        length >>= 7;
        if (length != 0) {
            b |= 0x80;
        }
        Byte(b);
    } while (length != 0);
    bytes.insert(bytes.end(), text.begin(), text.end());
}

void Writer::Header(std::int32_t rootId, std::int32_t headerId) {
    Record(RecordType::SerializedStreamHeader);
    Int32(rootId);
    Int32(headerId);
    Int32(1);  // major version
    Int32(0);  // minor version
}

void Writer::Library(std::int32_t libraryId, std::string_view name) {
    Record(RecordType::BinaryLibrary);
    Int32(libraryId);
    LengthPrefixedString(name);
}

void Writer::ClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                      std::span<const Member> members, std::int32_t libraryId) {
    Record(RecordType::ClassWithMembersAndTypes);
    Int32(objectId);
    LengthPrefixedString(className);
    Int32(static_cast<std::int32_t>(members.size()));
    for (const Member& member : members) {
        LengthPrefixedString(member.name);
    }
    for (const Member& member : members) {
        Byte(static_cast<std::uint8_t>(member.binaryType));
    }
    for (const Member& member : members) {
        if (member.binaryType == BinaryType::Primitive || member.binaryType == BinaryType::PrimitiveArray) {
            Byte(static_cast<std::uint8_t>(member.primitiveType));
        }
    }
    Int32(libraryId);
}

void Writer::MemberReference(std::int32_t idRef) {
    Record(RecordType::MemberReference);
    Int32(idRef);
}

void Writer::ObjectNull() { Record(RecordType::ObjectNull); }

void Writer::BinaryObjectString(std::int32_t objectId, std::string_view text) {
    Record(RecordType::BinaryObjectString);
    Int32(objectId);
    LengthPrefixedString(text);
}

void Writer::ArraySingleString(std::int32_t objectId, std::int32_t length) {
    Record(RecordType::ArraySingleString);
    Int32(objectId);
    Int32(length);
}

void Writer::ArraySinglePrimitive(std::int32_t objectId, const std::vector<bool>& values) {
    Record(RecordType::ArraySinglePrimitive);
    Int32(objectId);
    Int32(static_cast<std::int32_t>(values.size()));
    Byte(static_cast<std::uint8_t>(PrimitiveType::Boolean));
    for (bool value : values) {
        Boolean(value);
    }
}

void Writer::MessageEnd() { Record(RecordType::MessageEnd); }

}  // namespace dv::nrbf
