#pragma once
// RankingListing: one row of the leaderboard: "#" and the 1-based position, the player's
// display name (plain text: names are other players' input), the score and the picture. The
// signed-in player's own row gets its own background and is copied into the pinned panel. A row
// shows its medal (top fifteen) from the frame after it was made.

#include "online/Medals.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv::ui {
class Image;
class Text;
}  // namespace dv::ui
class MainPlayerListing;

class RankingListing : public dv::Component {
public:
    dv::Ref<MainPlayerListing> mainPlayer;
    dv::Ref<dv::ui::Text> playerRank, playerNameText, playerScoreText, AchievementScore, BestRun, BestBump,
        TotalKilledZombies;
    dv::Ref<dv::ui::Image> playerIcon, normalbackground, rankOneImg, rankTwoImg, rankThreeImg;
    std::shared_ptr<dv::Sprite> mainPlayerBakcground;
    MedalSprites goldMedals, silverMedals, bronzeMedals;

    void Start() override;
    // Marks the row as the player's own and copies it into `mainPlayer`.
    void SetMainPlayerStats();
};
