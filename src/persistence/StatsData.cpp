#include "persistence/StatsData.h"

#include <array>
#include <string>

#include "persistence/SaveFormat.h"
#include "platform/nrbf/Decoder.h"
#include "platform/nrbf/Writer.h"

namespace dv {

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

const std::array<nrbf::Writer::Member, 5> MEMBERS{{
    {"coinsCollected", BinaryType::Primitive, PrimitiveType::Int32},
    {"totalInfectedCollected", BinaryType::Primitive, PrimitiveType::Int32},
    {"bestInfectedCollected", BinaryType::Primitive, PrimitiveType::Int32},
    {"bestScore", BinaryType::Primitive, PrimitiveType::Int32},
    {"bestDistanceCovered", BinaryType::Primitive, PrimitiveType::Single},
}};

template <class T>
bool ReadMember(const nrbf::ClassRecord& root, std::string_view name, T& out, std::string& outError) {
    const nrbf::Value* value = root.Member(name);
    if (!value) {
        outError = "StatsData has no member '" + std::string(name) + "'";
        return false;
    }
    const T* primitive = nrbf::AsPrimitive<T>(*value);
    if (!primitive) {
        outError = "member '" + std::string(name) + "' of StatsData is not " +
                   (std::is_same_v<T, float> ? "a Single" : "an Int32");
        return false;
    }
    out = *primitive;
    return true;
}

}  // namespace

std::vector<std::uint8_t> StatsData::Encode() const {
    nrbf::Writer writer;
    writer.Header(SAVE_ROOT_ID);
    writer.Library(SAVE_LIBRARY_ID, SAVE_LIBRARY_NAME);
    writer.ClassWithMembersAndTypes(SAVE_ROOT_ID, CLASS_NAME, MEMBERS, SAVE_LIBRARY_ID);
    writer.Int32(coinsCollected);
    writer.Int32(totalInfectedCollected);
    writer.Int32(bestInfectedCollected);
    writer.Int32(bestScore);
    writer.Single(bestDistanceCovered);
    writer.MessageEnd();
    return writer.Take();
}

RecordResult<StatsData> StatsData::FromDocument(const nrbf::Document& document) {
    const nrbf::ClassRecord* root = document.RootClass();
    if (!root) {
        return RecordResult<StatsData>::OtherClass("the root object is not a class, so not a StatsData");
    }
    if (root->info->name != CLASS_NAME) {
        return RecordResult<StatsData>::OtherClass("the root object is a '" + root->info->name + "', not a StatsData");
    }
    StatsData data;
    std::string error;
    if (!ReadMember(*root, "coinsCollected", data.coinsCollected, error) ||
        !ReadMember(*root, "totalInfectedCollected", data.totalInfectedCollected, error) ||
        !ReadMember(*root, "bestInfectedCollected", data.bestInfectedCollected, error) ||
        !ReadMember(*root, "bestScore", data.bestScore, error) ||
        !ReadMember(*root, "bestDistanceCovered", data.bestDistanceCovered, error)) {
        return RecordResult<StatsData>::Invalid(error);
    }
    return RecordResult<StatsData>::Success(data);
}

RecordResult<StatsData> StatsData::Decode(std::span<const std::uint8_t> bytes) {
    nrbf::DecodeResult decoded = nrbf::Decoder::Decode(bytes);
    if (!decoded) {
        return RecordResult<StatsData>::Invalid(decoded.error);
    }
    return FromDocument(*decoded.document);
}

}  // namespace dv
