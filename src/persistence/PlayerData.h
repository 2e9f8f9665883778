#pragma once
// The character unlock list as it is kept in "/player.tarnix": for each character of the menu,
// in carousel order, its name and whether it is unlocked. The menu reads only the flags, by
// position; the names are kept for people and tools that look at the file.
//
//   PlayerData player{.switchCharName = {"Runner", "Ava"}, .switchCharUnlocked = {true, false}};
//   RecordResult<PlayerData> back = PlayerData::Decode(player.Encode());

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/RecordResult.h"

namespace dv {

namespace nrbf {
class Document;
}

struct PlayerData {
    static constexpr std::string_view CLASS_NAME = "PlayerData";
    // A run of nulls lets a few bytes declare a name array of 2^31 entries; no roster comes near
    // this, so a longer one is refused rather than allocated.
    static constexpr std::int32_t MAX_CHARACTERS = 1 << 16;

    std::vector<std::string> switchCharName;
    std::vector<bool> switchCharUnlocked;

    // Names that repeat are written once and referenced after that, as the format allows.
    std::vector<std::uint8_t> Encode() const;
    static RecordResult<PlayerData> Decode(std::span<const std::uint8_t> bytes);
    // A null array reads as empty and a null name as the empty text.
    static RecordResult<PlayerData> FromDocument(const nrbf::Document& document);

    bool operator==(const PlayerData&) const = default;
};

}  // namespace dv
