#include "platform/engine/Engine.h"

#include "platform/engine/Application.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cassert>
#include <chrono>

namespace dv {
namespace {
Engine* g_current = nullptr;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::Exists() { return g_current != nullptr; }

void Engine::HookEachEngineOnce(uint64_t& hookedEngine, std::function<void()> hook) {
    if (!Exists()) return;
    Engine& engine = Current();
    if (engine.instanceId() == hookedEngine) return;
    hookedEngine = engine.instanceId();
    engine.AddFrameStartHook(std::move(hook));
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    assert(!g_current && "only one engine may run at a time");
    g_current = this;
    // Class-wide values of the previous engine (a still-set flag, a slot) must not leak into this one.
    ClassStatics::ResetAll();
    static uint64_t nextInstanceId = 1;
    instanceId_ = nextInstanceId++;
    dataDir_ = Application::ResolveDataDir(config_.dataDir);
    Application::SetPersistentDataPath(dataDir_);
    dataDir_ = Application::persistentDataPath();
    if (config_.logToFile) Log::SetFile(dataDir_ + "/log.txt");
    seed_ = config_.seed != 0 ? config_.seed
                              : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed_);
    Input::Reset();
    scheduler_ = std::make_unique<Scheduler>();
    scenes_ = std::make_unique<SceneManagerState>();
    prefs_ = std::make_unique<PrefStore>(dataDir_ + "/prefs.db");
}

Engine::~Engine() {
    shuttingDown_ = true;
    // Every object is destroyed as at a scene unload (OnDisable, OnDestroy), survivors included.
    for (auto& go : objects_) go->survivesLoad_ = false;
    DestroyAllForSceneChange();
    for (auto it = shutdownHooks_.rbegin(); it != shutdownHooks_.rend(); ++it) (*it)();
    shutdownHooks_.clear();
    scheduler_.reset();
    prefs_.reset();
    if (config_.logToFile) Log::SetFile("");
    g_current = nullptr;
}

std::string Engine::storageProblem() const {
    if (prefs_ && !prefs_->durable()) return prefs_->problem();
    return storageProblem_;
}

void Engine::ReportStorageProblem(std::string reason) {
    if (storageProblem_.empty()) storageProblem_ = std::move(reason);
}

// ---------------------------------------------------------------- frame loop

void Engine::Frame(double realDeltaTime) {
    inFrame_ = true;
    ++frameCount_;
    // A hook may add another (a service reached for the first time from a callback): that one
    // runs from the next frame on, and the list is never walked while it grows.
    const size_t hooks = frameStartHooks_.size();
    for (size_t i = 0; i < hooks; ++i) {
        std::function<void()> hook = frameStartHooks_[i];
        hook();
    }
    Input::BeginFrame();

    unscaledDeltaTime_ = static_cast<float>(realDeltaTime);
    unscaledTime_ += realDeltaTime;
    const float step = std::min(static_cast<float>(realDeltaTime), config_.maxFrameStep);
    deltaTime_ = step * timeScale_;
    time_ += deltaTime_;
    Input::RunFrameProcessors();

    RunPendingStarts();

    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    const double fixed = config_.fixedDeltaTime;
    while (fixedAccumulator_ + 1e-9 >= fixed && steps < config_.maxFixedStepsPerFrame) {
        inFixedStep_ = true;
        fixedTime_ += fixed;
        RunUpdateList(fixedList_, &Component::FixedUpdate);
        if (physics_) physics_->Step(config_.fixedDeltaTime);
        inFixedStep_ = false;
        fixedAccumulator_ -= fixed;
        ++steps;
    }
    // Past the cap the backlog is dropped: a long stall must not make the next frames crawl.
    if (fixedAccumulator_ >= fixed) fixedAccumulator_ = 0.0;

    RunPendingStarts();
    RunUpdateList(updateList_, &Component::Update);
    scheduler_->RunInvokes(time_);
    scheduler_->RunRoutines(frameCount_, time_, unscaledTime_);
    RunUpdateList(lateList_, &Component::LateUpdate);
    if (drawHook_) drawHook_();
    scheduler_->RunEndOfFrame(frameCount_);
    FlushDestroyed();
    scenes_->EndOfFrame();
    inFrame_ = false;
}

void Engine::RunUpdateList(std::vector<Component*>& list, void (Component::*hook)()) {
    // Indexing (not iterators) walks a snapshot of the length: components added during the
    // pass wait for the next frame, and entries cleared by DestroyImmediate read as null.
    const size_t count = list.size();
    ++passDepth_;
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c || !c->live_ || !c->started_ || c->destroyRequested_) continue;
        (c->*hook)();
    }
    --passDepth_;
}

void Engine::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStart_);
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->live_ || c->destroyRequested_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::Quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    const size_t count = allComponents_.size();
    ++passDepth_;
    for (size_t i = 0; i < count; ++i) {
        Component* c = allComponents_[i];
        if (c && c->awakened_ && !c->destroyRequested_) c->OnApplicationQuit();
    }
    --passDepth_;
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> go(new GameObject());
    go->name = std::move(name);
    auto t = std::make_unique<Transform>();
    t->gameObject_ = go.get();
    t->awakened_ = true;
    t->started_ = true;
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
    }
    objects_.push_back(std::move(go));
    return objects_.back().get();
}

void Engine::OnComponentAdded(Component& c) {
    allComponents_.push_back(&c);
    if (c.hookFlags_ & HOOK_UPDATE) updateList_.push_back(&c);
    if (c.hookFlags_ & HOOK_FIXED_UPDATE) fixedList_.push_back(&c);
    if (c.hookFlags_ & HOOK_LATE_UPDATE) lateList_.push_back(&c);
    if (batchDepth_ > 0) {
        c.activationPending_ = true;
        pendingActivation_.push_back(&c);
        return;
    }
    ActivateComponent(c);
}

void Engine::EndBatch() {
    assert(batchDepth_ > 0 && "EndBatch without BeginBatch");
    if (--batchDepth_ > 0) return;
    while (!pendingActivation_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingActivation_);
        for (const Ref<Component>& ref : batch) {
            if (Component* c = ref.get()) {
                c->activationPending_ = false;
                ActivateComponent(*c);
            }
        }
    }
}

void Engine::ActivateComponent(Component& c) {
    GameObject& go = *c.gameObject_;
    if (c.destroyRequested_ || c.activationPending_ || !go.activeInHierarchy_) return;
    if (!c.awakened_) {
        c.awakened_ = true;
        c.Awake();
    }
    if (c.enabled_ && !c.live_ && go.activeInHierarchy_ && !c.destroyRequested_) {
        c.live_ = true;
        c.OnEnable();
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStart_.push_back(&c);
        }
    }
}

void Engine::DeactivateComponent(Component& c, bool stopRoutines) {
    if (c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
    if (stopRoutines) scheduler_->StopAll(c);
}

void Engine::OnComponentEnabledChanged(Component& c) {
    if (c.activationPending_) return;
    if (c.enabled_)
        ActivateComponent(c);
    else
        DeactivateComponent(c, false);
}

void Engine::OnActiveChanged(GameObject& go) {
    Transform* parent = go.transform_->parent_;
    RefreshActive(go, parent ? parent->gameObject()->activeInHierarchy_ : true);
}

void Engine::OnHierarchyChanged(GameObject& go) { OnActiveChanged(go); }

void Engine::RefreshActive(GameObject& go, bool parentActive) {
    const bool nowActive = parentActive && go.activeSelf_;
    if (nowActive == go.activeInHierarchy_) return;
    go.activeInHierarchy_ = nowActive;
    // Components may add components or children while they wake: walk by index.
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (&c == go.transform_) continue;
        if (nowActive)
            ActivateComponent(c);
        else
            DeactivateComponent(c, true);
    }
    const std::vector<Transform*> children = go.transform_->children_;
    for (Transform* child : children) RefreshActive(*child->gameObject(), go.activeInHierarchy_);
}

// ---------------------------------------------------------------- destruction

void Engine::Destroy(Object* target, float delay) {
    if (!target || target->destroyRequested_) return;
    if (auto* t = dynamic_cast<Transform*>(target)) target = t->gameObject();
    if (delay <= 0.0f) target->destroyRequested_ = true;
    destroyQueue_.push_back({target->slot(), target->generation(), delay <= 0.0f ? -1.0 : time_ + delay});
}

void Engine::DestroyImmediate(Object* target) {
    if (!target) return;
    if (auto* t = dynamic_cast<Transform*>(target)) target = t->gameObject();
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        DestroyNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        DestroyComponentNow(*c);
    }
    // Free at once. A pass walking the update lists by index sees null holes; outside a
    // pass the lists close up now.
    for (auto* list : {&allComponents_, &updateList_, &fixedList_, &lateList_}) {
        if (passDepth_ > 0) {
            for (Component*& c : *list)
                if (c && c->dead_) c = nullptr;
        } else {
            list->erase(std::remove_if(list->begin(), list->end(), [](Component* c) { return !c || c->dead_; }),
                        list->end());
        }
    }
    for (auto& go : objects_) {
        auto& comps = go->components_;
        comps.erase(std::remove_if(comps.begin(), comps.end(), [](const auto& c) { return c->dead_; }), comps.end());
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& go) { return go->dead_; }),
                   objects_.end());
}

void Engine::DestroyNow(GameObject& go) {
    if (go.dead_) return;
    go.destroyRequested_ = true;
    // Disable the whole tree first (as a deactivation does), then destroy it, parents first.
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        for (auto it = g->transform_->children_.rbegin(); it != g->transform_->children_.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    for (GameObject* g : tree) {
        g->destroyRequested_ = true;
        for (size_t i = 0; i < g->components_.size(); ++i) DeactivateComponent(*g->components_[i], true);
        g->activeInHierarchy_ = false;
    }
    for (GameObject* g : tree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            c.destroyRequested_ = true;
            if (c.awakened_ && &c != g->transform_) c.OnDestroy();
        }
    }
    for (GameObject* g : tree) MarkDead(*g);
    Transform* t = go.transform_;
    if (t->parent_) {
        auto& siblings = t->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
        t->parent_ = nullptr;
    }
    anyDestroyed_ = true;
}

void Engine::MarkDead(GameObject& go) {
    go.dead_ = true;
    for (auto& c : go.components_) {
        c->dead_ = true;
        scheduler_->ForgetOwner(*c);
        if (physics_) physics_->OnComponentDestroyed(*c);
    }
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.dead_) return;
    assert(&c != c.gameObject_->transform_ && "a Transform is destroyed with its object");
    c.destroyRequested_ = true;
    DeactivateComponent(c, true);
    if (c.awakened_) c.OnDestroy();
    c.dead_ = true;
    scheduler_->ForgetOwner(c);
    if (physics_) physics_->OnComponentDestroyed(c);
    anyDestroyed_ = true;
}

void Engine::FlushDestroyed() {
    // Due requests first; destroying may queue more (OnDestroy destroying others), so loop.
    bool progressed = true;
    while (progressed) {
        progressed = false;
        std::vector<DelayedDestroy> due;
        std::vector<DelayedDestroy> later;
        for (const DelayedDestroy& d : destroyQueue_) (d.when <= time_ ? due : later).push_back(d);
        destroyQueue_.swap(later);
        for (const DelayedDestroy& d : due) {
            Object* o = Object::Resolve(d.slot, d.generation);
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(*c);
            progressed = true;
        }
    }
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    auto dead = [](Component* c) { return c == nullptr || c->dead_; };
    for (auto* list : {&allComponents_, &updateList_, &fixedList_, &lateList_})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    for (auto& go : objects_) {
        if (go->dead_) continue;
        auto& comps = go->components_;
        comps.erase(std::remove_if(comps.begin(), comps.end(), [](const auto& c) { return c->dead_; }), comps.end());
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& go) { return go->dead_; }),
                   objects_.end());
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    if (go->transform_->parent_) go->transform_->SetParent(nullptr, true);
    go->survivesLoad_ = true;
}

void Engine::DestroyAllForSceneChange() {
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (!go->dead_ && !go->transform_->parent_ && !go->survivesLoad_) roots.push_back(go.get());
    for (GameObject* go : roots) DestroyNow(*go);
    pendingActivation_.clear();
    anyDestroyed_ = true;
    FlushDestroyed();
}

}  // namespace dv
