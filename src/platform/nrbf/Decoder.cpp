#include "platform/nrbf/Decoder.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

#include "platform/nrbf/ByteReader.h"

namespace dv::nrbf {

namespace {

constexpr std::uint32_t UNRESOLVED = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t NO_OFFSET = DecodeFailure::NO_OFFSET;
// The runtime's own limit on array dimensions.
constexpr std::int32_t MAX_RANK = 32;

constexpr std::uint32_t Mask(std::initializer_list<RecordType> types) {
    std::uint32_t mask = 0;
    for (RecordType type : types) {
        mask |= 1u << static_cast<unsigned>(type);
    }
    return mask;
}

constexpr std::uint32_t CLASS_RECORDS =
    Mask({RecordType::ClassWithId, RecordType::SystemClassWithMembers, RecordType::ClassWithMembers,
          RecordType::SystemClassWithMembersAndTypes, RecordType::ClassWithMembersAndTypes});
constexpr std::uint32_t ARRAY_RECORDS = Mask({RecordType::BinaryArray, RecordType::ArraySinglePrimitive,
                                              RecordType::ArraySingleObject, RecordType::ArraySingleString});
constexpr std::uint32_t REFERENCEABLE = CLASS_RECORDS | ARRAY_RECORDS | Mask({RecordType::BinaryObjectString});
constexpr std::uint32_t NULL_OR_REFERENCE = Mask({RecordType::ObjectNull, RecordType::MemberReference});
constexpr std::uint32_t NULL_RUNS = Mask({RecordType::ObjectNullMultiple, RecordType::ObjectNullMultiple256});
constexpr std::uint32_t LIBRARY = Mask({RecordType::BinaryLibrary});
constexpr std::uint32_t TOP_LEVEL = REFERENCEABLE | LIBRARY | Mask({RecordType::MessageEnd});

// Which records may stand for a value of the given declared kind. A BinaryLibrary may precede
// any class or array record; the runtime writes it right before the first record that needs it.
std::uint32_t AllowedFor(BinaryType kind, bool arrayElement) {
    std::uint32_t allowed = NULL_OR_REFERENCE;
    switch (kind) {
        case BinaryType::String: allowed |= Mask({RecordType::BinaryObjectString}); break;
        case BinaryType::Object: allowed |= REFERENCEABLE | LIBRARY | Mask({RecordType::MemberPrimitiveTyped}); break;
        case BinaryType::SystemClass:
            // A system-typed slot may hold a boxed primitive or a string (an interface such as IComparable).
            allowed |=
                CLASS_RECORDS | LIBRARY | Mask({RecordType::BinaryObjectString, RecordType::MemberPrimitiveTyped});
            break;
        case BinaryType::Class:
            allowed |= LIBRARY | Mask({RecordType::ClassWithId, RecordType::ClassWithMembers,
                                       RecordType::ClassWithMembersAndTypes});
            break;
        case BinaryType::ObjectArray:
            allowed |= LIBRARY | Mask({RecordType::ArraySingleObject, RecordType::BinaryArray});
            break;
        case BinaryType::StringArray:
            allowed |= LIBRARY | Mask({RecordType::ArraySingleString, RecordType::BinaryArray});
            break;
        case BinaryType::PrimitiveArray:
            allowed |= LIBRARY | Mask({RecordType::ArraySinglePrimitive, RecordType::BinaryArray});
            break;
        case BinaryType::Primitive: break;
    }
    return arrayElement ? allowed | NULL_RUNS : allowed;
}

std::string_view KindName(BinaryType kind) {
    switch (kind) {
        case BinaryType::Primitive: return "Primitive";
        case BinaryType::String: return "String";
        case BinaryType::Object: return "Object";
        case BinaryType::SystemClass: return "SystemClass";
        case BinaryType::Class: return "Class";
        case BinaryType::ObjectArray: return "ObjectArray";
        case BinaryType::StringArray: return "StringArray";
        case BinaryType::PrimitiveArray: return "PrimitiveArray";
    }
    return "unknown";
}

bool IsKnownRecordType(std::uint8_t raw) { return raw <= 17 || raw == 21 || raw == 22; }

class Parser : private ByteReader {
public:
    explicit Parser(std::span<const std::uint8_t> inBytes) : ByteReader(inBytes) {}

    Document Run() {
        ReadHeader();
        while (!finished) {
            if (frames.empty()) {
                ReadTopLevel();
            } else if (frames.back().next == frames.back().count) {
                frames.pop_back();
            } else {
                FillSlot();
            }
        }
        if (pos != bytes.size()) {
            Fail(pos, std::to_string(bytes.size() - pos) + " bytes follow MessageEnd");
        }
        Resolve();
        return std::move(document);
    }

private:
    // A record whose values follow it: a class's members or an array's elements.
    struct Frame {
        std::uint32_t record = 0;
        bool isClass = true;
        std::int32_t next = 0;
        std::int32_t count = 0;
        std::shared_ptr<const ClassInfo> info;
        MemberType elementType;
    };

    struct Entry {
        bool library = false;
        std::uint32_t index = 0;
    };

    bool finished = false;
    Document document;
    std::vector<Frame> frames;
    // Unique across objects and libraries. Negative ids (records nothing may reference, such as
    // inline structs) must not repeat either: a repeat only ever comes from a damaged stream.
    std::map<std::int32_t, Entry> ids;
    std::map<std::int32_t, std::shared_ptr<const ClassInfo>> metadata;  // by the declaring record's id
    std::vector<std::shared_ptr<ClassInfo>> classInfos;

    void Register(std::int32_t id, std::size_t at, Entry entry) {
        if (!ids.try_emplace(id, entry).second) {
            Fail(at, "id " + std::to_string(id) + " is carried by two records");
        }
    }

    void ReadHeader() {
        if (U8("the SerializedStreamHeader") != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            Fail(0, "the stream does not start with a SerializedStreamHeader record");
        }
        const std::size_t rootAt = pos;
        document.rootId = Fixed<std::int32_t>("the SerializedStreamHeader");
        Fixed<std::int32_t>("the SerializedStreamHeader");  // the header id names method-call headers only
        const std::size_t versionAt = pos;
        const auto major = Fixed<std::int32_t>("the SerializedStreamHeader");
        const auto minor = Fixed<std::int32_t>("the SerializedStreamHeader");
        if (major != 1 || minor != 0) {
            Fail(versionAt, "format version " + std::to_string(major) + "." + std::to_string(minor) +
                                " is not 1.0, the only version there is");
        }
        if (document.rootId == 0) {
            Fail(rootAt, "the root id is 0, which the format reserves");
        }
    }

    // `slotType` is the declared kind of the slot being filled, null between objects.
    std::uint8_t ReadRecordType(std::uint32_t allowed, const MemberType* slotType) {
        const std::size_t at = pos;
        if (Remaining() == 0) {
            Fail(at, slotType ? "the stream ends before the value " + SlotDescription(frames.back(), *slotType)
                              : std::string("the stream ends before MessageEnd"));
        }
        const std::uint8_t raw = bytes[pos++];
        if (!IsKnownRecordType(raw)) {
            Fail(at, "record type " + std::to_string(raw) + " is not a record type of the format");
        }
        if ((allowed & (1u << raw)) == 0) {
            const std::string_view name = NameOf(static_cast<RecordType>(raw));
            Fail(at, (std::string_view("AEIOU").find(name[0]) == std::string_view::npos ? "a " : "an ") +
                         std::string(name) + " record cannot stand " +
                         (slotType ? SlotDescription(frames.back(), *slotType) : std::string("between objects")));
        }
        return raw;
    }

    void ReadTopLevel() {
        const std::size_t at = pos;
        const auto type = static_cast<RecordType>(ReadRecordType(TOP_LEVEL, nullptr));
        if (type == RecordType::MessageEnd) {
            finished = true;
        } else if (type == RecordType::BinaryLibrary) {
            ReadLibrary(at);
        } else {
            std::optional<Frame> child;
            ReadValueRecord(type, at, child);
            if (child) {
                frames.push_back(std::move(*child));
            }
        }
    }

    std::string SlotDescription(const Frame& frame, const MemberType& type) const {
        if (frame.isClass) {
            return "for member '" + frame.info->memberNames[static_cast<std::size_t>(frame.next)] + "' of class '" +
                   frame.info->name + "' (kind " + std::string(KindName(type.binaryType)) + ")";
        }
        return "for element " + std::to_string(frame.next) + " of an array of kind " +
               std::string(KindName(type.binaryType));
    }

    void FillSlot() {
        static const MemberType UNTYPED{};  // members of a record without types are records of any kind
        const Frame& frame = frames.back();
        const MemberType& type = !frame.isClass ? frame.elementType
                                 : frame.info->memberTypes.empty()
                                     ? UNTYPED
                                     : frame.info->memberTypes[static_cast<std::size_t>(frame.next)];
        if (type.binaryType == BinaryType::Primitive) {
            Store(ReadPrimitive(type.primitiveType));
            return;
        }
        const std::size_t at = pos;
        const auto recordType =
            static_cast<RecordType>(ReadRecordType(AllowedFor(type.binaryType, !frame.isClass), &type));
        switch (recordType) {
            case RecordType::BinaryLibrary: ReadLibrary(at); return;
            case RecordType::ObjectNullMultiple:
            case RecordType::ObjectNullMultiple256: {
                const std::int64_t count = recordType == RecordType::ObjectNullMultiple256
                                               ? U8("an ObjectNullMultiple256")
                                               : Fixed<std::int32_t>("an ObjectNullMultiple");
                Frame& array = frames.back();
                if (count < 1 || count > array.count - array.next) {
                    Fail(at, "a run of " + std::to_string(count) + " nulls does not fit the " +
                                 std::to_string(array.count - array.next) + " elements left in the array");
                }
                array.next += static_cast<std::int32_t>(count);
                return;
            }
            default: break;
        }
        std::optional<Frame> child;
        Store(ReadValueRecord(recordType, at, child));
        if (child) {
            frames.push_back(std::move(*child));
        }
    }

    void Store(Value value) {
        Frame& frame = frames.back();
        Record& record = document.records[frame.record];
        if (frame.isClass) {
            std::get<ClassRecord>(record).values.push_back(std::move(value));
        } else if (!std::holds_alternative<Null>(value)) {
            std::get<ArrayRecord>(record).items.emplace_back(frame.next, std::move(value));
        }
        ++frame.next;
    }

    std::uint32_t Add(Record record) {
        document.records.push_back(std::move(record));
        return static_cast<std::uint32_t>(document.records.size() - 1);
    }

    // Reads a record that stands for a value; a class or array with values to follow leaves a frame.
    Value ReadValueRecord(RecordType type, std::size_t at, std::optional<Frame>& outChild) {
        switch (type) {
            case RecordType::ObjectNull: return Null{};
            case RecordType::MemberReference: {
                const std::size_t idAt = pos;
                const auto id = Fixed<std::int32_t>("a MemberReference");
                if (id <= 0) {
                    Fail(idAt,
                         "a MemberReference names id " + std::to_string(id) + "; only positive ids can be referenced");
                }
                return Reference{id, UNRESOLVED};
            }
            case RecordType::MemberPrimitiveTyped: {
                const PrimitiveType primitiveType = ReadPrimitiveType("the type of a MemberPrimitiveTyped");
                return ReadPrimitive(primitiveType);
            }
            case RecordType::BinaryObjectString: {
                const auto id = ReadId("the id of a BinaryObjectString");
                const std::uint32_t index = Add(StringRecord{ReadString("a BinaryObjectString")});
                Register(id, at, Entry{false, index});
                return Reference{id, index};
            }
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
            case RecordType::BinaryArray: return ReadArray(type, at, outChild);
            default: return ReadClass(type, at, outChild);
        }
    }

    void ReadLibrary(std::size_t at) {
        const auto id = ReadId("the id of a BinaryLibrary");
        if (id < 0) {
            Fail(at + 1, "library id " + std::to_string(id) + " is negative");
        }
        document.libraries.emplace_back(id, ReadString("a library name"));
        Register(id, at, Entry{true, static_cast<std::uint32_t>(document.libraries.size() - 1)});
    }

    std::shared_ptr<ClassInfo> ReadClassInfo(std::int32_t& outId) {
        auto info = std::make_shared<ClassInfo>();
        outId = ReadId("the id of a class record");
        info->name = ReadString("a class name");
        const std::int32_t count = ReadCount("a member count", 1);
        info->memberNames.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            info->memberNames.push_back(ReadString("a member name"));
        }
        std::vector<std::string_view> sorted(info->memberNames.begin(), info->memberNames.end());
        std::sort(sorted.begin(), sorted.end());
        const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
        if (twice != sorted.end()) {
            Fail(pos, "class '" + info->name + "' names member '" + std::string(*twice) + "' twice");
        }
        return info;
    }

    void ReadMemberTypes(ClassInfo& info) {
        const std::size_t count = info.memberNames.size();
        Need(count, "the member types of a class");
        info.memberTypes.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t raw = bytes[pos];
            if (raw > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
                Fail(pos, "member '" + info.memberNames[i] + "' of class '" + info.name + "' has kind " +
                              std::to_string(raw) + ", which is not a member kind");
            }
            info.memberTypes[i].binaryType = static_cast<BinaryType>(raw);
            ++pos;
        }
        for (MemberType& type : info.memberTypes) {
            ReadTypeInfo(type);
        }
    }

    void ReadTypeInfo(MemberType& type) {
        switch (type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: type.primitiveType = ReadPrimitiveType("a member's primitive type"); break;
            case BinaryType::SystemClass: type.className = ReadString("a system class name"); break;
            case BinaryType::Class:
                type.className = ReadString("a class name");
                type.libraryId = Fixed<std::int32_t>("the library id of a class type");
                break;
            default: break;
        }
    }

    Value ReadClass(RecordType type, std::size_t at, std::optional<Frame>& outChild) {
        std::int32_t id = 0;
        std::shared_ptr<const ClassInfo> info;
        if (type == RecordType::ClassWithId) {
            id = ReadId("the id of a ClassWithId");
            const std::size_t metadataAt = pos;
            const auto metadataId = Fixed<std::int32_t>("the metadata id of a ClassWithId");
            const auto it = metadata.find(metadataId);
            if (it == metadata.end()) {
                Fail(metadataAt, "a ClassWithId reuses the metadata of id " + std::to_string(metadataId) +
                                     ", which no earlier class record declared");
            }
            info = it->second;
        } else {
            auto fresh = ReadClassInfo(id);
            fresh->system =
                type == RecordType::SystemClassWithMembers || type == RecordType::SystemClassWithMembersAndTypes;
            if (type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes) {
                ReadMemberTypes(*fresh);
            }
            if (!fresh->system) {
                fresh->libraryId = Fixed<std::int32_t>("the library id of a class");
            }
            classInfos.push_back(fresh);
            metadata[id] = fresh;
            info = std::move(fresh);
        }
        const std::size_t count = info->memberNames.size();
        if (count > Remaining()) {
            Fail(at, "the " + std::to_string(count) + " member values of class '" + info->name +
                         "' cannot fit in the " + std::to_string(Remaining()) + " bytes left before the stream ends");
        }
        ClassRecord record{info, {}};
        record.values.reserve(count);
        const std::uint32_t index = Add(std::move(record));
        Register(id, at, Entry{false, index});
        if (count > 0) {
            outChild = Frame{index, true, 0, static_cast<std::int32_t>(count), std::move(info), {}};
        }
        return Reference{id, index};
    }

    Value ReadArray(RecordType type, std::size_t at, std::optional<Frame>& outChild) {
        ArrayRecord array;
        array.recordType = type;
        const auto id = ReadId("the id of an array");
        if (type == RecordType::BinaryArray) {
            ReadBinaryArrayShape(array);
        } else {
            array.length = ReadCount("an array length", type == RecordType::ArraySinglePrimitive ? 1 : 0);
            array.lengths.push_back(array.length);
            if (type == RecordType::ArraySinglePrimitive) {
                array.elementType.binaryType = BinaryType::Primitive;
                array.elementType.primitiveType = ReadPrimitiveType("the element type of an ArraySinglePrimitive");
            } else {
                array.elementType.binaryType =
                    type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
            }
        }
        if (array.HoldsPrimitives()) {
            const std::size_t minimum = MinimumSize(array.elementType.primitiveType);
            if (static_cast<std::uint64_t>(array.length) * minimum > Remaining()) {
                Fail(at, "an array of " + std::to_string(array.length) + " " +
                             std::string(NameOf(array.elementType.primitiveType)) + " values cannot fit in the " +
                             std::to_string(Remaining()) + " bytes left before the stream ends");
            }
            array.primitives.reserve(static_cast<std::size_t>(array.length));
            for (std::int32_t i = 0; i < array.length; ++i) {
                array.primitives.push_back(ReadPrimitive(array.elementType.primitiveType));
            }
        }
        const std::int32_t length = array.length;
        const bool records = !array.HoldsPrimitives();
        MemberType elementType = records ? array.elementType : MemberType{};
        const std::uint32_t index = Add(std::move(array));
        Register(id, at, Entry{false, index});
        if (records && length > 0) {
            outChild = Frame{index, false, 0, length, nullptr, std::move(elementType)};
        }
        return Reference{id, index};
    }

    void ReadBinaryArrayShape(ArrayRecord& array) {
        const std::size_t typeAt = pos;
        const std::uint8_t arrayType = U8("a BinaryArray");
        if (arrayType > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset)) {
            Fail(typeAt, "BinaryArray type " + std::to_string(arrayType) + " is not an array type of the format");
        }
        array.arrayType = static_cast<BinaryArrayType>(arrayType);
        const std::size_t rankAt = pos;
        const auto rank = Fixed<std::int32_t>("the rank of a BinaryArray");
        const bool oneDimensional =
            array.arrayType == BinaryArrayType::Single || array.arrayType == BinaryArrayType::SingleOffset ||
            array.arrayType == BinaryArrayType::Jagged || array.arrayType == BinaryArrayType::JaggedOffset;
        if (rank < 1 || rank > MAX_RANK || (oneDimensional && rank != 1)) {
            Fail(rankAt, "a BinaryArray of rank " + std::to_string(rank) + " is not a valid array");
        }
        std::int64_t total = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            const std::int32_t length = ReadCount("a BinaryArray length", 0);
            array.lengths.push_back(length);
            total *= length;
            if (total > std::numeric_limits<std::int32_t>::max()) {
                Fail(rankAt, "a BinaryArray holds more than 2^31 - 1 elements");
            }
        }
        if (array.arrayType == BinaryArrayType::SingleOffset || array.arrayType == BinaryArrayType::JaggedOffset ||
            array.arrayType == BinaryArrayType::RectangularOffset) {
            for (std::int32_t i = 0; i < rank; ++i) {
                array.lowerBounds.push_back(Fixed<std::int32_t>("a BinaryArray lower bound"));
            }
        }
        array.length = static_cast<std::int32_t>(total);
        const std::size_t kindAt = pos;
        const std::uint8_t kind = U8("the element type of a BinaryArray");
        if (kind > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            Fail(kindAt, "BinaryArray element kind " + std::to_string(kind) + " is not a member kind");
        }
        array.elementType.binaryType = static_cast<BinaryType>(kind);
        ReadTypeInfo(array.elementType);
    }

    const std::string* FindLibrary(std::int32_t libraryId) const {
        const auto it = ids.find(libraryId);
        if (libraryId <= 0 || it == ids.end() || !it->second.library) {
            return nullptr;
        }
        return &document.libraries[it->second.index].second;
    }

    [[noreturn]] static void FailLibrary(std::int32_t libraryId, const std::string& user) {
        Fail(NO_OFFSET, user + " names library id " + std::to_string(libraryId) + ", which no BinaryLibrary carries");
    }

    void ResolveReference(Value& value) {
        auto* reference = std::get_if<Reference>(&value);
        if (!reference || reference->index != UNRESOLVED) {
            return;
        }
        const auto it = ids.find(reference->id);
        if (it == ids.end()) {
            Fail(NO_OFFSET,
                 "a MemberReference names id " + std::to_string(reference->id) + ", which no record carries");
        }
        if (it->second.library) {
            Fail(NO_OFFSET, "a MemberReference names id " + std::to_string(reference->id) + ", which is a library");
        }
        reference->index = it->second.index;
    }

    bool TypeLibraryKnown(const MemberType& type) const {
        return type.binaryType != BinaryType::Class || FindLibrary(type.libraryId) != nullptr;
    }

    void Resolve() {
        for (const auto& info : classInfos) {
            if (!info->system) {
                const std::string* library = FindLibrary(info->libraryId);
                if (!library) {
                    FailLibrary(info->libraryId, "class '" + info->name + "'");
                }
                info->library = *library;
            }
            for (const MemberType& type : info->memberTypes) {
                if (!TypeLibraryKnown(type)) {
                    FailLibrary(type.libraryId, "a member type of class '" + info->name + "'");
                }
            }
        }
        for (Record& record : document.records) {
            if (auto* object = std::get_if<ClassRecord>(&record)) {
                for (Value& value : object->values) {
                    ResolveReference(value);
                }
            } else if (auto* array = std::get_if<ArrayRecord>(&record)) {
                if (!TypeLibraryKnown(array->elementType)) {
                    FailLibrary(array->elementType.libraryId, "an array's element type");
                }
                for (auto& item : array->items) {
                    ResolveReference(item.second);
                }
            }
        }
        const auto root = ids.find(document.rootId);
        if (root == ids.end() || root->second.library) {
            Fail(NO_OFFSET, "the root id " + std::to_string(document.rootId) + " names no object record");
        }
        document.rootIndex = root->second.index;
    }
};

}  // namespace

DecodeResult Decoder::Decode(std::span<const std::uint8_t> bytes) {
    DecodeResult result;
    try {
        result.document = Parser(bytes).Run();
    } catch (const DecodeFailure& failure) {
        result.error = failure.offset == NO_OFFSET
                           ? failure.message
                           : "at byte " + std::to_string(failure.offset) + ": " + failure.message;
    } catch (const std::bad_alloc&) {
        result.error = "the stream needs more memory than is available";
    }
    return result;
}

}  // namespace dv::nrbf
