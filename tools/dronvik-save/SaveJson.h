#pragma once
// The JSON form of the two save records, as `dronvik-save` prints and reads it: one object on
// one line, members in file order, floats as the shortest text that reads back to the same
// float32 (NaN and the infinities, which JSON has no numbers for, as the texts "NaN",
// "Infinity" and "-Infinity").
//
//   {"class":"StatsData","coinsCollected":1234,"totalInfectedCollected":56,
//    "bestInfectedCollected":7,"bestScore":879,"bestDistanceCovered":234.5}
//   {"class":"PlayerData","switchCharName":["Runner","Ava"],"switchCharUnlocked":[true,false]}

#include <string>
#include <string_view>
#include <variant>

#include "persistence/PlayerData.h"
#include "persistence/StatsData.h"

namespace dv::savetool {

using SaveRecord = std::variant<StatsData, PlayerData>;

std::string FormatFloat(float value);
std::string ToJson(const StatsData& stats);
std::string ToJson(const PlayerData& player);
// Parses the JSON form; on failure returns false and says why. Every member must be present
// with its type, and nothing else may be.
bool FromJson(std::string_view text, SaveRecord& outRecord, std::string& outError);

}  // namespace dv::savetool
