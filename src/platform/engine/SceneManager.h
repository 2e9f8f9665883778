#pragma once
// Scenes: registered by name with a build index and a builder that makes the scene's
// objects in code. Loading replaces every object not marked to survive loads; the switch
// happens at the end of the frame (at once) or after a background load whose progress
// goes from 0 to 1 over several frames.
//
//   dv::SceneManager::Register("Menu", 1, BuildMenuScene);
//   dv::SceneManager::LoadScene("Menu");
//   dv::AsyncOperation op = dv::SceneManager::LoadSceneAsync("Run");
//   co_await op;

#include "platform/engine/Routine.h"

#include <functional>
#include <string>
#include <vector>

namespace dv {

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    std::function<void()> build;
};

struct ActiveScene {
    std::string name;
    int buildIndex = -1;
};

namespace SceneManager {

void Register(std::string name, int buildIndex, std::function<void()> build);
bool IsRegistered(const std::string& name);
// Unknown names are reported in the log and change nothing.
void LoadScene(const std::string& name);
void LoadScene(int buildIndex);
AsyncOperation LoadSceneAsync(const std::string& name);
ActiveScene GetActiveScene();
int sceneCountInBuildSettings();

}  // namespace SceneManager

// Engine-owned state of the scene manager.
class SceneManagerState {
public:
    std::vector<SceneInfo> scenes;
    ActiveScene active;
    int pendingIndex = -1;  // an immediate load waiting for the end of the frame
    struct Background {
        int index = -1;
        std::shared_ptr<AsyncState> state;
        int framesLeft = 0;
    } background;

    const SceneInfo* FindByName(const std::string& name) const;
    const SceneInfo* FindByIndex(int buildIndex) const;
    // Called by the engine at the end of each frame.
    void EndOfFrame();
    void Switch(const SceneInfo& scene);
};

}  // namespace dv
