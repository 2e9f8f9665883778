#pragma once
// The leaderboard's medal rule: the top fifteen ranks carry a medal. A rank label reading
// exactly "#1" ... "#5" shows gold medal 0 ... 4, "#6" ... "#10" silver, "#11" ... "#15"
// bronze; any other text is no medal.
//
//   if (ApplyMedal(row->playerRank->text(), row->rankOneImg, goldMedals, silverMedals, bronzeMedals)) ...

#include "platform/engine/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace dv {
class Sprite;
namespace ui {
class Image;
}
}  // namespace dv

using MedalSprites = std::vector<std::shared_ptr<dv::Sprite>>;

// The medal sprite for a rank text, or null.
std::shared_ptr<dv::Sprite> MedalFor(const std::string& rankText, const MedalSprites& gold, const MedalSprites& silver,
                                     const MedalSprites& bronze);
// On a medal rank: shows `medal` with that sprite and returns true; otherwise leaves it as it was.
bool ApplyMedal(const std::string& rankText, const dv::Ref<dv::ui::Image>& medal, const MedalSprites& gold,
                const MedalSprites& silver, const MedalSprites& bronze);
