#pragma once
// The game's scenes, registered with the engine's scene manager by name and build index.
// Scene names are settings of the content, never literals elsewhere in the game.
//
//   content::RegisterScenes();
//   dv::SceneManager::LoadScene(content::RUN_SCENE);

namespace content {

// The loading screen the game opens on: it loads the menu, or at the very first launch the
// tutorial scene.
inline constexpr const char* LOADING_SCENE = "Loading";
inline constexpr int LOADING_SCENE_INDEX = 2;

// The run scene: the endless run on the curved world.
inline constexpr const char* RUN_SCENE = "Run";
inline constexpr int RUN_SCENE_INDEX = 0;

// The tutorial scene: the run scene whose first treeline carries the tutorial stretch. The
// first launch plays it; it goes on as an ordinary run once the tutorial ends.
inline constexpr const char* TUTORIAL_SCENE = "Tutorial";
inline constexpr int TUTORIAL_SCENE_INDEX = 3;

// The menu scene: the characters, the statistics and achievements, the options, and play.
inline constexpr const char* MENU_SCENE = "Menu";
inline constexpr int MENU_SCENE_INDEX = 1;

// Registers every scene of the game. Safe to call more than once.
void RegisterScenes();

// Whether this start of the game is its first on this computer (nothing was stored yet when
// its first scene was made).
bool IsFirstLaunch();

// Stores the tutorial as pending, as the menu's training button does: the next run scene is
// the tutorial run, whether or not the tutorial has been played.
void PendTutorial();

}  // namespace content
