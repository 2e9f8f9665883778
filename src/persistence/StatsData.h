#pragma once
// The player's statistics as they are kept in "/stats.tarnix": coin balance and run records,
// one MS-NRBF stream whose root is a `StatsData` with five primitive members, in file order.
//
//   StatsData stats{.coinsCollected = 1234, .bestDistanceCovered = 234.5f};
//   std::vector<std::uint8_t> bytes = stats.Encode();
//   RecordResult<StatsData> back = StatsData::Decode(bytes);   // back.record == stats

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "persistence/RecordResult.h"

namespace dv {

namespace nrbf {
class Document;
}

struct StatsData {
    static constexpr std::string_view CLASS_NAME = "StatsData";

    std::int32_t coinsCollected = 0;
    std::int32_t totalInfectedCollected = 0;
    std::int32_t bestInfectedCollected = 0;
    std::int32_t bestScore = 0;
    float bestDistanceCovered = 0.0f;

    std::vector<std::uint8_t> Encode() const;
    static RecordResult<StatsData> Decode(std::span<const std::uint8_t> bytes);
    // Reads the record from a decoded stream; members are found by name, not position.
    static RecordResult<StatsData> FromDocument(const nrbf::Document& document);

    bool operator==(const StatsData&) const = default;
};

}  // namespace dv
