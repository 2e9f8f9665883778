#include "platform/engine/SceneManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Memory.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

namespace dv {

namespace {

// A step's failure as the load reports it.
std::string RunStep(const SceneLoadStep& step) {
    try {
        if (step.run) step.run();
        return {};
    } catch (const std::exception& e) {
        return fmt::format("preparing {} failed: {}", step.what, e.what());
    } catch (...) {
        return fmt::format("preparing {} failed", step.what);
    }
}

void Fail(AsyncState& state, std::string error) {
    state.failed = true;
    state.error = std::move(error);
    state.isDone = true;
}

}  // namespace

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
    active = {scene.name, scene.buildIndex, active.load + 1};
    engine.BeginBatch();
    if (scene.build) scene.build();
    engine.EndBatch();
    // The old scene and the load's scratch memory are freed by now.
    Memory::ReturnFreed();
}

bool SceneManagerState::PrepareAndSwitch(const SceneInfo& info) {
    // Copied: a step or the builder may register scenes, which moves the list.
    const SceneInfo scene = info;
    for (const SceneLoadStep& step : scene.steps) {
        const std::string error = RunStep(step);
        if (error.empty()) continue;
        Log::Error("scene '{}' not loaded: {}", scene.name, error);
        return false;
    }
    AbandonBackground(fmt::format("'{}' was loaded instead", scene.name));
    Switch(scene);
    return true;
}

void SceneManagerState::AbandonBackground(const std::string& reason) {
    if (background.index < 0) return;
    Fail(*background.state, reason);
    background = {};
}

void SceneManagerState::EndOfFrame() {
    if (pendingIndex >= 0) {
        const int index = pendingIndex;
        pendingIndex = -1;
        const SceneInfo* s = FindByIndex(index);
        if (!s) return;
        PrepareAndSwitch(*s);
        return;
    }
    if (background.index < 0) return;
    // The frame that asked (a loading screen's first) reaches the screen before any of the work.
    if (background.nextStep == 0 && background.askedInFrame == Engine::Current().frameCount()) return;
    const SceneInfo* s = FindByIndex(background.index);
    if (!s) {
        const std::shared_ptr<AsyncState> state = background.state;
        background = {};
        Fail(*state, "the scene is no longer part of the game");
        return;
    }
    const SceneInfo scene = *s;
    if (background.nextStep < scene.steps.size()) {
        const std::string error = RunStep(scene.steps[background.nextStep]);
        if (!error.empty()) {
            Log::Error("scene '{}' not loaded: {}", scene.name, error);
            AbandonBackground(error);
            return;
        }
        ++background.nextStep;
        background.state->progress =
            0.9f * static_cast<float>(background.nextStep) / static_cast<float>(scene.steps.size());
        return;
    }
    const std::shared_ptr<AsyncState> state = background.state;
    background = {};
    Switch(scene);
    state->progress = 1.0f;
    state->isDone = true;
}

void SceneManager::Register(std::string name, int buildIndex, std::function<void()> build,
                            std::vector<SceneLoadStep> steps) {
    auto& scenes = Engine::Current().scenes().scenes;
    for (const SceneInfo& s : scenes)
        if (s.buildIndex == buildIndex && s.name != name)
            Log::Error("scene '{}' takes build index {} from scene '{}'", name, buildIndex, s.name);
    scenes.erase(std::remove_if(scenes.begin(), scenes.end(),
                                [&](const SceneInfo& s) { return s.name == name || s.buildIndex == buildIndex; }),
                 scenes.end());
    scenes.push_back({std::move(name), buildIndex, std::move(build), std::move(steps)});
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

bool SceneManager::LoadSceneNow(const std::string& name) {
    Engine& engine = Engine::Current();
    SceneManagerState& st = engine.scenes();
    const SceneInfo* s = st.FindByName(name);
    if (!s) {
        Log::Error("scene '{}' is not registered", name);
        return false;
    }
    if (engine.inFrame()) {
        st.pendingIndex = s->buildIndex;
        return true;
    }
    st.pendingIndex = -1;
    return st.PrepareAndSwitch(*s);
}

AsyncOperation SceneManager::LoadSceneAsync(const std::string& name) {
    SceneManagerState& st = Engine::Current().scenes();
    AsyncOperation op;
    const SceneInfo* s = st.FindByName(name);
    if (!s) {
        Log::Error("scene '{}' is not registered", name);
        Fail(*op.state(), fmt::format("there is no scene called '{}'", name));
        return op;
    }
    st.AbandonBackground(fmt::format("'{}' was loaded instead", name));
    st.background = {s->buildIndex, op.state(), 0, Engine::Current().frameCount()};
    return op;
}

ActiveScene SceneManager::GetActiveScene() { return Engine::Current().scenes().active; }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Engine::Current().scenes().scenes.size()); }

}  // namespace dv
