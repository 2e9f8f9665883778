#pragma once
// InitStats: a player's stats window (a leaderboard row pressed, or a member of the menu's
// friends lists). Whoever opens the window fills the labels; CheckMedal shows the medal of the
// rank label, and no medal for a rank past fifteen.

#include "online/Medals.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv::ui {
class Image;
class Text;
}  // namespace dv::ui

class InitStats : public dv::Component {
public:
    dv::Ref<dv::ui::Text> Playername, Rank, BestScore, BestRun, BestBump, TotalKilledZombies;
    dv::Ref<dv::ui::Image> Avatar, rankOneImg;
    MedalSprites goldMedals, silverMedals, bronzeMedals;

    void CheckMedal();
};
