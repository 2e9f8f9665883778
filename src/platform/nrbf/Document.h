#pragma once
// A decoded MS-NRBF stream: every object record it held, with references resolved, and the root.
// The document knows nothing about the classes it carries; callers look a class up by name and
// read its members by member name, following references to strings and arrays.
//
//   const nrbf::ClassRecord* root = document.RootClass();
//   if (root && root->info->name == "StatsData") {
//     const nrbf::Value* coins = root->Member("coinsCollected");
//   }

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/nrbf/NrbfTypes.h"

namespace dv::nrbf {

// The metadata of a class as the stream declares it; ClassWithId records share it.
struct ClassInfo {
    std::string name;
    std::string library;  // the BinaryLibrary name; empty for system classes
    std::int32_t libraryId = 0;
    bool system = false;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;  // empty when the record carried no member types
};

struct ClassRecord {
    std::shared_ptr<const ClassInfo> info;
    std::vector<Value> values;  // in the order of info->memberNames

    // The value of the first member of that name, or null when the class has none.
    const Value* Member(std::string_view name) const;
};

struct StringRecord {
    std::string value;
};

// Any array record. One-dimensional arrays have a single length; BinaryArray may declare more.
struct ArrayRecord {
    RecordType recordType = RecordType::ArraySingleObject;
    BinaryArrayType arrayType = BinaryArrayType::Single;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lowerBounds;  // only for the offset kinds
    MemberType elementType;
    std::int32_t length = 0;  // element count over all dimensions

    // Arrays of primitives hold every element here, in order.
    std::vector<Primitive> primitives;
    // Arrays of anything else keep only their non-null elements, by index, ascending: a run of
    // nulls costs a few bytes in the stream and must cost nothing here.
    std::vector<std::pair<std::int32_t, Value>> items;

    bool HoldsPrimitives() const { return elementType.binaryType == BinaryType::Primitive; }
    // Element `index` (0 <= index < length) of an array of records; nulls read as Null.
    Value At(std::int32_t index) const;
};

using Record = std::variant<ClassRecord, StringRecord, ArrayRecord>;

class Document {
public:
    std::int32_t rootId = 0;
    std::uint32_t rootIndex = 0;
    std::vector<Record> records;
    std::vector<std::pair<std::int32_t, std::string>> libraries;  // id and name, in stream order

    const Record& Root() const { return records[rootIndex]; }
    const ClassRecord* RootClass() const { return std::get_if<ClassRecord>(&Root()); }
    const Record& Get(const Reference& reference) const { return records[reference.index]; }

    // The record a member value points at, as the given kind, or null (a Null value, a
    // primitive, or a record of another kind).
    template <class T>
    const T* Follow(const Value& value) const {
        const auto* reference = std::get_if<Reference>(&value);
        return reference ? std::get_if<T>(&Get(*reference)) : nullptr;
    }
};

}  // namespace dv::nrbf
