#pragma once
// RunSettings: the values a run scene configures on its run controller, runner and fear bar,
// each named by the component's own field. The scene builder (content/run for the game, the
// test harness for a test run) sets the values it chooses and applies each part to its
// component before the component wakes; a field it does not set keeps the component's own
// initial value.
//
//   RunSettings settings;
//   settings.gameManager.Set(&GameManager::worldSpeed, 14.0f);   // a faster run
//   settings.gameManager.ApplyTo(*gm);
//   settings.player.ApplyTo(*runner);
//   ApplyFearSettings(*fear, settings);   // also the bar's range and start value
//
// Times are seconds of game time, speeds world units per second, bar values absolute units.

#include "platform/engine/SceneValues.h"

#include <cstdint>

class FearSystem;
class GameManager;
class PlayerController;

// The physics layer the runner's ground test looks for.
inline constexpr int RUN_LAYER_GROUND = 8;

struct RunSettings {
    dv::SceneValues<GameManager> gameManager;
    dv::SceneValues<PlayerController> player;
    dv::SceneValues<FearSystem> fear;
    float fearStartValue = 100.0f;  // the fear bar's value when the scene starts
};

// Sets the fear system's values; its `fearBar`, when set, takes the system's range and the
// start value.
void ApplyFearSettings(FearSystem& fear, const RunSettings& s);
