#pragma once
// The menu scene's tuning, in one place: the characters' prices in carousel order, how fast
// the carousel glides, what a menu ad pays, the scene the play button starts, and what its
// shares say.

#include "content/build/SocialObjects.h"

#include <array>
#include <cstdint>
#include <string>

namespace content {

struct MenuContentSettings {
    // Coins to unlock each runner of the carousel (FigureModels::Runner order); the first is
    // the one every player has.
    std::array<int32_t, 4> prices{0, 500, 1500, 3000};
    float cameraSpeed = 7.0f;       // the carousel's ease towards its target, per second
    int32_t adsCoinAddition = 100;  // coins a watched menu ad grants
    std::string levelToLoad;        // the run scene; empty: content::RUN_SCENE
    ShareSettings share;
};

}  // namespace content
