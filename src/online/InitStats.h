#pragma once
// InitStats: the labels of a player's stats window (a leaderboard row pressed, or a member of
// the menu's friends lists). Whoever opens the window fills the labels.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <vector>

namespace dv {
class Sprite;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace dv

class InitStats : public dv::Component {
public:
    dv::Ref<dv::ui::Text> Playername, Rank, BestScore, BestRun, BestBump, TotalKilledZombies;
    dv::Ref<dv::ui::Image> Avatar, rankOneImg;
    std::vector<std::shared_ptr<dv::Sprite>> goldMedals, silverMedals, bronzeMedals;
};
