#pragma once
// The game's scenes, registered with the engine's scene manager by name and build index.
// Scene names are settings of the content, never literals elsewhere in the game.
//
//   content::RegisterScenes();
//   dv::SceneManager::LoadScene(content::RUN_SCENE);

namespace content {

// The run scene: the endless run on the curved world.
inline constexpr const char* RUN_SCENE = "Run";
inline constexpr int RUN_SCENE_INDEX = 0;

// Registers every scene of the game. Safe to call more than once.
void RegisterScenes();

}  // namespace content
