#pragma once
// Engine: owns every object of the running game and drives the frame loop in the order
// the game relies on:
//   input -> physics steps (FixedUpdate, simulate, trigger callbacks) -> Update ->
//   delayed calls and routines that are due -> LateUpdate -> draw -> end-of-frame
//   routines -> deferred destroys -> a pending scene load.
// Per-frame hooks of different objects run in creation order, so a seeded run replays.
// One engine exists at a time (Engine::Current()); the app and the test harness make it.
//
//   dv::Engine engine({.dataDir = dir, .seed = 1});
//   dv::SceneManager::Register("Run", 1, BuildRunScene);
//   dv::SceneManager::LoadScene("Run");
//   while (running) engine.Frame(1.0 / 60.0);

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dv {

class Scheduler;
class SceneManagerState;
class PrefStore;

// The physics layer plugs in here; it steps the world and then calls trigger hooks.
class PhysicsStepper {
public:
    virtual ~PhysicsStepper() = default;
    virtual void Step(float fixedDeltaTime) = 0;
    // Called when a component is about to be freed, so the physics layer drops it.
    virtual void OnComponentDestroyed(Component&) {}
};

struct EngineConfig {
    std::string dataDir;  // empty: the platform's persistent data folder
    uint32_t seed = 0;    // 0: seeded from the clock
    float maxFrameStep = 1.0f / 3.0f;
    float fixedDeltaTime = 0.02f;
    int maxFixedStepsPerFrame = 8;
    bool logToFile = true;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool Exists();
    // Distinct for every engine made in this process (services use it to hook each new engine once).
    uint64_t instanceId() const { return instanceId_; }
    // The seed the game's generator started from (the configured one, else the clock's).
    uint64_t seed() const { return seed_; }

    // Runs one frame of realDeltaTime seconds of wall-clock time.
    void Frame(double realDeltaTime);
    // Asks every component for OnApplicationQuit (once) and marks the engine as quitting.
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // Object store.
    GameObject* CreateObject(std::string name, Transform* parent);
    void Destroy(Object* target, float delay);
    void DestroyImmediate(Object* target);
    void DontDestroyOnLoad(GameObject* go);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Construction batches: Awake/OnEnable of objects made inside a batch wait until the
    // outermost batch ends, so a scene builder or template can set fields first.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

    void SetPhysics(PhysicsStepper* physics) { physics_ = physics; }
    PhysicsStepper* physics() const { return physics_; }
    // Draw hook: called once per frame in the draw phase (the renderer sets it).
    void SetDrawHook(std::function<void()> hook) { drawHook_ = std::move(hook); }
    // Hooks run at the very start of a frame (device polling). One added by a hook runs from
    // the next frame on.
    void AddFrameStartHook(std::function<void()> hook) { frameStartHooks_.push_back(std::move(hook)); }
    // For a service that outlives engines (a restart, the next test): adds `hook` to the running
    // engine's frame-start hooks unless `hookedEngine` already names that engine, and records it,
    // so every engine gets the hook once. Without an engine it does nothing.
    static void HookEachEngineOnce(uint64_t& hookedEngine, std::function<void()> hook);
    // Hooks run once as the engine ends, after every object is destroyed (engine-wide
    // systems such as the audio device release what they hold here), newest first.
    void AddShutdownHook(std::function<void()> hook) { shutdownHooks_.push_back(std::move(hook)); }

    // Time (read through dv::Time).
    float deltaTime() const { return inFixedStep_ ? config_.fixedDeltaTime : deltaTime_; }
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double unscaledTime() const { return unscaledTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    float fixedDeltaTime() const { return config_.fixedDeltaTime; }
    uint64_t frameCount() const { return frameCount_; }
    // Frame() is running (its hooks, routines and end-of-frame work).
    bool inFrame() const { return inFrame_; }

    Scheduler& scheduler() { return *scheduler_; }
    SceneManagerState& scenes() { return *scenes_; }
    PrefStore& prefs() { return *prefs_; }
    // Why progress is not being kept on disk, in a few words for the player ("no space left on
    // device"); empty while it is. The preference store's reason, else the first one reported.
    std::string storageProblem() const;
    void ReportStorageProblem(std::string reason);
    const EngineConfig& config() const { return config_; }
    const std::string& dataDir() const { return dataDir_; }

    // Engine-internal notifications.
    void OnComponentAdded(Component& c);
    void OnComponentEnabledChanged(Component& c);
    void OnActiveChanged(GameObject& go);
    void OnHierarchyChanged(GameObject& go);
    void DestroyAllForSceneChange();
    void MarkPrefabRoot(GameObject& root, const PrefabDef* def) { root.sourcePrefab_ = def; }

private:
    void RunPendingStarts();
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c, bool stopRoutines);
    void RefreshActive(GameObject& go, bool parentActive);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void FlushDestroyed();
    void RunUpdateList(std::vector<Component*>& list, void (Component::*hook)());
    void MarkDead(GameObject& go);

    EngineConfig config_;
    uint64_t instanceId_ = 0;
    uint64_t seed_ = 0;
    std::string dataDir_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> allComponents_;
    std::vector<Component*> updateList_;
    std::vector<Component*> fixedList_;
    std::vector<Component*> lateList_;
    std::vector<Ref<Component>> pendingActivation_;
    std::vector<Ref<Component>> pendingStart_;
    struct DelayedDestroy {
        uint32_t slot;
        uint32_t generation;
        double when;
    };
    std::vector<DelayedDestroy> destroyQueue_;
    bool anyDestroyed_ = false;
    int batchDepth_ = 0;
    int passDepth_ = 0;  // > 0 while a hook pass walks the component lists

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<SceneManagerState> scenes_;
    std::unique_ptr<PrefStore> prefs_;
    std::string storageProblem_;
    PhysicsStepper* physics_ = nullptr;
    std::function<void()> drawHook_;
    std::vector<std::function<void()>> frameStartHooks_;
    std::vector<std::function<void()>> shutdownHooks_;

    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double fixedTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    float timeScale_ = 1.0f;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool shuttingDown_ = false;
};

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : allComponents_) {
        if (!c || c->destroyRequested()) continue;
        if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

// Engine-wide free functions in the form game code is written in.
inline void Destroy(Object* target, float delay = 0.0f) { Engine::Current().Destroy(target, delay); }
inline void DestroyImmediate(Object* target) { Engine::Current().DestroyImmediate(target); }
inline void DontDestroyOnLoad(GameObject* go) { Engine::Current().DontDestroyOnLoad(go); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = Engine::Current().FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace dv
