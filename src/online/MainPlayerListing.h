#pragma once
// MainPlayerListing: the leaderboard's pinned panel with the signed-in player's own rank, name,
// score and picture, copied from the player's row whenever it shows up. Its medal always
// follows the rank it shows.

#include "online/Medals.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv::ui {
class Image;
class Text;
}  // namespace dv::ui

class MainPlayerListing : public dv::Component {
public:
    dv::Ref<dv::ui::Text> playerRank, playerNameText, playerScoreText, AchievementScore, BestRun, BestBump,
        TotalKilledZombies;
    dv::Ref<dv::ui::Image> playerIcon, rankOneImg;
    MedalSprites goldMedals, silverMedals, bronzeMedals;

    void CheckMedal();
    // Empties the panel (another account, or nobody, is signed in now); the picture goes back to
    // what the scene gave it.
    void Clear();
    void Awake() override;

private:
    void KeepDefaultIcon();
    std::shared_ptr<dv::Sprite> defaultIcon_;
    bool defaultKept_ = false;
};
