#pragma once
// Scenes: registered by name with a build index and a builder that makes the scene's
// objects in code. Loading replaces every object not marked to survive loads; the switch
// happens at the end of a frame.
//
// A scene may also list load steps: work that does not touch any scene (rendering sounds,
// drawing pictures, reading data) and can run while the current scene still plays. A
// background load runs one step at the end of each frame, so its progress follows the work
// actually done (0.9 once every step has run, 1 once the scene has been built and switched
// in). A step reports a failure by throwing; the load then ends failed, with the step's
// words in the operation's error, and the current scene stays. An immediate load runs every
// step at once before it switches; a failing step leaves the current scene as it is.
//
//   dv::SceneManager::Register("Menu", 1, BuildMenuScene, {{"the music", [] { RenderMusic(); }}});
//   dv::SceneManager::LoadScene("Menu");
//   dv::AsyncOperation op = dv::SceneManager::LoadSceneAsync("Run");
//   co_await op;                    // done: switched in, or failed
//   if (op.failed()) ShowRetry(op.error());

#include "platform/engine/Routine.h"

#include <functional>
#include <string>
#include <vector>

namespace dv {

struct SceneLoadStep {
    std::string what;  // what the step prepares, for the failure report ("the music")
    std::function<void()> run;
};

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    std::function<void()> build;
    std::vector<SceneLoadStep> steps;
};

struct ActiveScene {
    std::string name;
    int buildIndex = -1;
    uint64_t load = 0;  // which scene switch of the process made it (a restart is a new one)
};

namespace SceneManager {

// A scene registered again under its name replaces the earlier one (registering the game's
// scenes twice is harmless). A build index already held by a scene of another name is a
// mistake in the scene list: it is reported, and the newer scene takes the index.
void Register(std::string name, int buildIndex, std::function<void()> build, std::vector<SceneLoadStep> steps = {});
bool IsRegistered(const std::string& name);
// Unknown names are reported in the log and change nothing.
void LoadScene(const std::string& name);
void LoadScene(int buildIndex);
// Switches at once, outside the frame loop: a program's first scene, so that its first frame
// already shows it. False (reported) for an unknown name or a failing load step; inside a
// frame it is LoadScene.
bool LoadSceneNow(const std::string& name);
// An unknown name gives an operation that has already failed. A newer load, in the
// background or at once, replaces one still under way, which then ends failed.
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
        size_t nextStep = 0;
        uint64_t askedInFrame = 0;  // its first step waits for the end of a later frame
    } background;

    const SceneInfo* FindByName(const std::string& name) const;
    const SceneInfo* FindByIndex(int buildIndex) const;
    // Called by the engine at the end of each frame.
    void EndOfFrame();
    void Switch(const SceneInfo& scene);
    // Runs the scene's load steps, then switches; false (reported) when a step fails.
    bool PrepareAndSwitch(const SceneInfo& scene);
    // Ends the background load under way, if any, as failed with this reason.
    void AbandonBackground(const std::string& reason);
};

}  // namespace dv
