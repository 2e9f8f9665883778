// Fuzzes the NRBF reader and the save-record mapping with arbitrary bytes. Beyond "no crash,
// no sanitizer report, no hang", it checks what must hold for every input the reader accepts:
// references land on records, sparse array items stay in order and in bounds, and a record
// that maps re-encodes to a stream that decodes to the same record.

#include <cstdint>
#include <cstring>
#include <span>

#include "persistence/PlayerData.h"
#include "persistence/StatsData.h"
#include "platform/nrbf/Decoder.h"

namespace {

using namespace dv;

void Require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void CheckValue(const nrbf::Document& document, const nrbf::Value& value) {
    if (const auto* reference = std::get_if<nrbf::Reference>(&value)) {
        Require(reference->index < document.records.size());
    }
}

void CheckDocument(const nrbf::Document& document) {
    Require(document.rootIndex < document.records.size());
    for (const nrbf::Record& record : document.records) {
        if (const auto* object = std::get_if<nrbf::ClassRecord>(&record)) {
            Require(object->values.size() == object->info->memberNames.size());
            for (const nrbf::Value& value : object->values) {
                CheckValue(document, value);
            }
        } else if (const auto* array = std::get_if<nrbf::ArrayRecord>(&record)) {
            std::int32_t previous = -1;
            for (const auto& [index, value] : array->items) {
                Require(index > previous && index < array->length);
                Require(!std::holds_alternative<nrbf::Null>(value));
                previous = index;
                CheckValue(document, value);
            }
            Require(!array->HoldsPrimitives() || array->primitives.size() == static_cast<std::size_t>(array->length));
        }
    }
}

bool SameStats(const StatsData& a, const StatsData& b) {
    return a.coinsCollected == b.coinsCollected && a.totalInfectedCollected == b.totalInfectedCollected &&
           a.bestInfectedCollected == b.bestInfectedCollected && a.bestScore == b.bestScore &&
           std::memcmp(&a.bestDistanceCovered, &b.bestDistanceCovered, sizeof(float)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nrbf::DecodeResult decoded = nrbf::Decoder::Decode(std::span(data, size));
    if (!decoded) {
        Require(!decoded.error.empty());
        return 0;
    }
    const nrbf::Document& document = *decoded.document;
    CheckDocument(document);

    const RecordResult<StatsData> stats = StatsData::FromDocument(document);
    if (stats.Ok()) {
        const RecordResult<StatsData> again = StatsData::Decode(stats.record.Encode());
        Require(again.Ok() && SameStats(again.record, stats.record));
    }
    const RecordResult<PlayerData> player = PlayerData::FromDocument(document);
    if (player.Ok()) {
        // The writer replaces malformed UTF-8, but decoded names are valid already, so nothing changes.
        const RecordResult<PlayerData> again = PlayerData::Decode(player.record.Encode());
        Require(again.Ok() && again.record == player.record);
    }
    return 0;
}
