#pragma once
// BuildRunScene: the run scene, built in code: the curved world with its two treelines and
// their track blocks, the ground, scenery and lane spawners, the runner with his models and
// effects, the horde, the follow camera, the sounds, and the screens (HUD, pause, banners,
// death screen, results). Registered as the run scene by content::RegisterScenes.
//
// The screens' buttons are found by name by tools that drive the game from outside (the
// autoplay bot): "PauseButton", "ResumeButton", "PauseMenuButton",
// "ReviveButton", "RestartButton", "MenuButton", "DoubleCoinsButton".

#include "content/run/RunContent.h"

namespace content {

void BuildRunScene(const RunContentSettings& settings);

}  // namespace content
