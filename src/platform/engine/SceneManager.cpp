#include "platform/engine/SceneManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace dv {

// Frames a background load takes before it switches; its progress rises over them.
constexpr int BACKGROUND_LOAD_FRAMES = 4;

const SceneInfo* SceneManagerState::FindByName(const std::string& name) const {
    for (const SceneInfo& s : scenes)
        if (s.name == name) return &s;
    return nullptr;
}

const SceneInfo* SceneManagerState::FindByIndex(int buildIndex) const {
    for (const SceneInfo& s : scenes)
        if (s.buildIndex == buildIndex) return &s;
    return nullptr;
}

void SceneManagerState::Switch(const SceneInfo& scene) {
    Engine& engine = Engine::Current();
    engine.DestroyAllForSceneChange();
    active = {scene.name, scene.buildIndex};
    engine.BeginBatch();
    if (scene.build) scene.build();
    engine.EndBatch();
}

void SceneManagerState::EndOfFrame() {
    if (pendingIndex >= 0) {
        const SceneInfo* s = FindByIndex(pendingIndex);
        pendingIndex = -1;
        if (s) Switch(*s);
        return;
    }
    if (background.index >= 0) {
        if (--background.framesLeft > 0) {
            background.state->progress =
                0.9f * static_cast<float>(BACKGROUND_LOAD_FRAMES - background.framesLeft) / BACKGROUND_LOAD_FRAMES;
            return;
        }
        const SceneInfo* s = FindByIndex(background.index);
        auto state = background.state;
        background = {};
        if (s) Switch(*s);
        state->progress = 1.0f;
        state->isDone = true;
    }
}

void SceneManager::Register(std::string name, int buildIndex, std::function<void()> build) {
    auto& scenes = Engine::Current().scenes().scenes;
    scenes.erase(std::remove_if(scenes.begin(), scenes.end(),
                                [&](const SceneInfo& s) { return s.name == name || s.buildIndex == buildIndex; }),
                 scenes.end());
    scenes.push_back({std::move(name), buildIndex, std::move(build)});
}

bool SceneManager::IsRegistered(const std::string& name) {
    return Engine::Current().scenes().FindByName(name) != nullptr;
}

void SceneManager::LoadScene(const std::string& name) {
    SceneManagerState& st = Engine::Current().scenes();
    const SceneInfo* s = st.FindByName(name);
    if (!s) {
        Log::Error("scene '{}' is not registered", name);
        return;
    }
    st.pendingIndex = s->buildIndex;
}

void SceneManager::LoadScene(int buildIndex) {
    SceneManagerState& st = Engine::Current().scenes();
    if (!st.FindByIndex(buildIndex)) {
        Log::Error("no scene has build index {}", buildIndex);
        return;
    }
    st.pendingIndex = buildIndex;
}

AsyncOperation SceneManager::LoadSceneAsync(const std::string& name) {
    SceneManagerState& st = Engine::Current().scenes();
    AsyncOperation op;
    const SceneInfo* s = st.FindByName(name);
    if (!s) {
        Log::Error("scene '{}' is not registered", name);
        op.state()->isDone = true;
        return op;
    }
    st.background = {s->buildIndex, op.state(), BACKGROUND_LOAD_FRAMES};
    return op;
}

ActiveScene SceneManager::GetActiveScene() { return Engine::Current().scenes().active; }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Engine::Current().scenes().scenes.size()); }

}  // namespace dv
