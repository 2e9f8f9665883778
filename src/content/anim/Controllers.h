#pragma once
// The animator controllers of the game's models and screens, built once in code and shared by
// every animator that runs them (a controller is a description; each animator keeps its own
// parameters and state). State motions are the names the figure and panel posers know
// ("Run", "Jump 1", "Slide", "Dead", "Wave", ...).
//
//   animator->SetController(content::Controllers::Runner());

#include <memory>

namespace dv {
class AnimatorController;
}

namespace content::Controllers {

using ControllerPtr = std::shared_ptr<dv::AnimatorController>;

// Booleans "walking", "onGround", "isSliding", "jump1".."jump4".
ControllerPtr Runner();
// A character standing in the menu or on the results screen: triggers "Win", "Wave", "Yes",
// "Dance", each playing its gesture once and returning to idle.
ControllerPtr Showcase();
// Boolean "IsDead": a person on the track runs on the spot, then falls and lies dead.
ControllerPtr Infected();
// Floats "MoveHorizontal", "MoveVertical", boolean "Grounded": a zombie of the horde.
ControllerPtr Zombie();
// Booleans "LowHealth", "LowHealthPartTwo": the fear bar's two warning pulses.
ControllerPtr FearBar();
// Trigger "Appear", state "Fear Notify idle": the fear warning banner.
ControllerPtr FearNotify();
// Trigger "Appear": a banner that slides in, waits and slides out (distance, achievements).
ControllerPtr Banner();
// Booleans "isPlaying", "noAds", "toGameOver"; states "Death Screen SaveMe" (the default)
// and "Death Screen GameOver".
ControllerPtr DeathScreen();
// Boolean "open": a tab button of a tab row.
ControllerPtr TabButton();
// Boolean "Clicked": a button that opens on the first press and acts on the second.
ControllerPtr TwoStepButton();
// Trigger "Down": a tutorial lesson window, "Up" while it is shown, "Down" as it is answered.
ControllerPtr TutorialWindow();

}  // namespace content::Controllers
