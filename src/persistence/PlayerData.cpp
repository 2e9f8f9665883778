#include "persistence/PlayerData.h"

#include <array>
#include <unordered_map>

#include "persistence/SaveFormat.h"
#include "platform/nrbf/Decoder.h"
#include "platform/nrbf/Writer.h"

namespace dv {

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using Result = RecordResult<PlayerData>;

const std::array<nrbf::Writer::Member, 2> MEMBERS{{
    {"switchCharName", BinaryType::StringArray, PrimitiveType::Null},
    {"switchCharUnlocked", BinaryType::PrimitiveArray, PrimitiveType::Boolean},
}};

// Finds the member and the one-dimensional array behind it; a null member yields no array.
bool FindArray(const nrbf::Document& document, const nrbf::ClassRecord& root, std::string_view name,
               const nrbf::ArrayRecord*& outArray, std::string& outError) {
    const nrbf::Value* value = root.Member(name);
    if (!value) {
        outError = "PlayerData has no member '" + std::string(name) + "'";
        return false;
    }
    outArray = nullptr;
    if (std::holds_alternative<nrbf::Null>(*value)) {
        return true;
    }
    outArray = document.Follow<nrbf::ArrayRecord>(*value);
    if (!outArray || outArray->lengths.size() != 1) {
        outError = "member '" + std::string(name) + "' of PlayerData is not a one-dimensional array";
        return false;
    }
    return true;
}

bool ReadNames(const nrbf::Document& document, const nrbf::ArrayRecord* array, std::vector<std::string>& out,
               std::string& outError) {
    if (!array) {
        return true;
    }
    if (array->HoldsPrimitives()) {
        outError = "switchCharName of PlayerData holds primitives, not texts";
        return false;
    }
    if (array->length > PlayerData::MAX_CHARACTERS) {
        outError = "switchCharName of PlayerData has " + std::to_string(array->length) + " entries, more than the " +
                   std::to_string(PlayerData::MAX_CHARACTERS) + " a save can hold";
        return false;
    }
    out.assign(static_cast<std::size_t>(array->length), std::string());
    for (const auto& [index, value] : array->items) {
        const auto* text = document.Follow<nrbf::StringRecord>(value);
        if (!text) {
            outError = "entry " + std::to_string(index) + " of switchCharName is not a text";
            return false;
        }
        out[static_cast<std::size_t>(index)] = text->value;
    }
    return true;
}

bool ReadFlags(const nrbf::ArrayRecord* array, std::vector<bool>& out, std::string& outError) {
    if (!array) {
        return true;
    }
    if (!array->HoldsPrimitives() || array->elementType.primitiveType != PrimitiveType::Boolean) {
        outError = "switchCharUnlocked of PlayerData is not an array of Boolean";
        return false;
    }
    out.reserve(array->primitives.size());
    for (const nrbf::Primitive& flag : array->primitives) {
        out.push_back(std::get<bool>(flag));
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> PlayerData::Encode() const {
    constexpr std::int32_t NAMES_ID = SAVE_FIRST_OBJECT_ID;
    constexpr std::int32_t FLAGS_ID = SAVE_FIRST_OBJECT_ID + 1;
    nrbf::Writer writer;
    writer.Header(SAVE_ROOT_ID);
    writer.Library(SAVE_LIBRARY_ID, SAVE_LIBRARY_NAME);
    writer.ClassWithMembersAndTypes(SAVE_ROOT_ID, CLASS_NAME, MEMBERS, SAVE_LIBRARY_ID);
    writer.MemberReference(NAMES_ID);
    writer.MemberReference(FLAGS_ID);

    writer.ArraySingleString(NAMES_ID, static_cast<std::int32_t>(switchCharName.size()));
    std::unordered_map<std::string_view, std::int32_t> written;
    std::int32_t nextId = FLAGS_ID + 1;
    for (const std::string& name : switchCharName) {
        const auto [it, fresh] = written.try_emplace(name, nextId);
        if (fresh) {
            writer.BinaryObjectString(nextId++, name);
        } else {
            writer.MemberReference(it->second);
        }
    }
    writer.ArraySinglePrimitive(FLAGS_ID, switchCharUnlocked);
    writer.MessageEnd();
    return writer.Take();
}

Result PlayerData::FromDocument(const nrbf::Document& document) {
    const nrbf::ClassRecord* root = document.RootClass();
    if (!root) {
        return Result::OtherClass("the root object is not a class, so not a PlayerData");
    }
    if (root->info->name != CLASS_NAME) {
        return Result::OtherClass("the root object is a '" + root->info->name + "', not a PlayerData");
    }
    const nrbf::ArrayRecord* names = nullptr;
    const nrbf::ArrayRecord* flags = nullptr;
    PlayerData data;
    std::string error;
    if (!FindArray(document, *root, "switchCharName", names, error) ||
        !FindArray(document, *root, "switchCharUnlocked", flags, error) ||
        !ReadNames(document, names, data.switchCharName, error) || !ReadFlags(flags, data.switchCharUnlocked, error)) {
        return Result::Invalid(error);
    }
    return Result::Success(std::move(data));
}

Result PlayerData::Decode(std::span<const std::uint8_t> bytes) {
    nrbf::DecodeResult decoded = nrbf::Decoder::Decode(bytes);
    if (!decoded) {
        return Result::Invalid(decoded.error);
    }
    return FromDocument(*decoded.document);
}

}  // namespace dv
