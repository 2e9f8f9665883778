#include "platform/engine/animation/Animator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace dv {
namespace {

using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

const std::string EMPTY;

// Hooks that keep jumping between states from their enter calls would never return.
constexpr int MAX_ENTER_DEPTH = 8;

bool Crossed(float before, float after, float exitTime) {
    if (exitTime <= 0.0f) return true;
    if (exitTime >= 1.0f) return after >= exitTime;
    // The latest point exitTime + k (k = 0, 1, ...) not after `after`: crossed if past `before`.
    const float k = std::floor(after - exitTime);
    if (k < 0.0f) return false;
    return exitTime + k > before;
}

}  // namespace

float AnimatorStateInfo::PoseTime() const {
    if (loop) return (normalizedTime - std::floor(normalizedTime)) * length;
    return std::min(normalizedTime, 1.0f) * length;
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    if (controller_) controller_->Seal();
    warned_.clear();
    Rewind();
}

void Animator::Rewind() {
    values_.clear();
    state_ = -1;
    normalizedTime_ = 0.0f;
    entryPending_ = false;
    if (!controller_) return;
    for (const AnimatorControllerParameter& p : controller_->parameters())
        values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    if (controller_->stateCount() > 0) {
        state_ = controller_->defaultState();
        entryPending_ = true;
    }
}

void Animator::OnDisable() {
    if (!keepStateOnDisable) Rewind();
}

void Animator::Warn(const std::string& key, const std::string& text) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::Warning("animator on '{}': {}", gameObject()->name, text);
}

int Animator::Find(std::string_view name, Type type, const char* call, bool orTrigger) const {
    if (!controller_) {
        Warn(std::string("no controller#") + call, fmt::format("{}(\"{}\") with no controller", call, name));
        return -1;
    }
    const int index = controller_->ParameterIndex(name);
    if (index < 0) {
        Warn(std::string("param#") + std::string(name), fmt::format("{}: parameter '{}' does not exist", call, name));
        return -1;
    }
    const Type actual = controller_->parameters()[static_cast<size_t>(index)].type;
    const bool fits = actual == type || (orTrigger && actual == Type::TRIGGER);
    if (!fits) {
        Warn(std::string("kind#") + call + std::string(name),
             fmt::format("{}: parameter '{}' is of another kind", call, name));
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Find(name, Type::BOOL, "SetBool"); i >= 0) values_[static_cast<size_t>(i)].b = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Find(name, Type::FLOAT, "SetFloat"); i >= 0) values_[static_cast<size_t>(i)].f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Find(name, Type::INT, "SetInteger"); i >= 0) values_[static_cast<size_t>(i)].i = value;
}
void Animator::SetTrigger(std::string_view name) {
    if (int i = Find(name, Type::TRIGGER, "SetTrigger"); i >= 0) values_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Find(name, Type::TRIGGER, "ResetTrigger"); i >= 0) values_[static_cast<size_t>(i)].b = false;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = Find(name, Type::BOOL, "GetBool", true);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = Find(name, Type::FLOAT, "GetFloat");
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    const int i = Find(name, Type::INT, "GetInteger");
    return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}

const AnimatorState* Animator::currentState() const {
    return controller_ && state_ >= 0 ? &controller_->state(state_) : nullptr;
}

const std::string& Animator::currentStateName() const {
    const AnimatorState* s = currentState();
    return s ? s->name : EMPTY;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    AnimatorStateInfo info;
    if (const AnimatorState* s = currentState()) {
        info.name = s->name;
        info.motion = s->motion;
        info.length = s->length;
        info.loop = s->loop;
    }
    info.normalizedTime = normalizedTime_;
    return info;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const int index = controller_ ? controller_->StateIndex(stateName) : -1;
    if (index < 0) {
        Warn(std::string("state#") + std::string(stateName), fmt::format("Play: state '{}' does not exist", stateName));
        return;
    }
    const float t = std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) : 0.0f;
    if (isActiveAndEnabled()) {
        Enter(index, t);
    } else {
        // Exit hooks of the old state are skipped: it was never left while running.
        state_ = index;
        normalizedTime_ = t;
        entryPending_ = true;
    }
}

void Animator::Update() { Advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void Animator::Advance(float deltaTime) {
    if (!controller_ || state_ < 0) return;
    if (entryPending_) CallEnter();
    const AnimatorState& s = controller_->state(state_);
    const float rate = std::max(0.0f, speed * s.speed);
    const float before = normalizedTime_;
    if (std::isfinite(deltaTime) && deltaTime > 0.0f) normalizedTime_ += deltaTime * rate / s.length;
    const float after = normalizedTime_;

    if (!s.behaviours.empty()) {
        const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
        const int at = state_;
        for (const auto& b : s.behaviours) {
            b->OnStateUpdate(*this, info);
            if (state_ != at) return;  // a hook jumped elsewhere: that counts as this update's change
        }
    }

    for (const auto& t : controller_->anyStateTransitions()) {
        if (t.to == state_ && !t.canTransitionToSelf) continue;
        if (Holds(t, before, after)) return Fire(t);
    }
    for (const auto& t : controller_->transitionsFrom(state_))
        if (Holds(t, before, after)) return Fire(t);
}

bool Animator::Holds(const AnimatorController::CompiledTransition& t, float before, float after) const {
    if (t.hasExitTime && !Crossed(before, after, t.exitTime)) return false;
    for (const auto& c : t.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        const Type type = controller_->parameters()[static_cast<size_t>(c.parameter)].type;
        const float number = type == Type::INT ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case Mode::IF: ok = v.b; break;
            case Mode::IF_NOT: ok = !v.b; break;
            case Mode::GREATER: ok = number > c.threshold; break;
            case Mode::LESS: ok = number < c.threshold; break;
            case Mode::EQUALS: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
            case Mode::NOT_EQUAL: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Fire(const AnimatorController::CompiledTransition& t) {
    for (const auto& c : t.conditions)
        if (controller_->parameters()[static_cast<size_t>(c.parameter)].type == Type::TRIGGER)
            values_[static_cast<size_t>(c.parameter)].b = false;
    Enter(t.to, 0.0f);
}

void Animator::Enter(int state, float normalizedTime) {
    if (state_ >= 0 && !entryPending_) {
        const AnimatorState& old = controller_->state(state_);
        if (!old.behaviours.empty()) {
            const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
            for (const auto& b : old.behaviours) b->OnStateExit(*this, info);
        }
    }
    state_ = state;
    normalizedTime_ = normalizedTime;
    entryPending_ = true;
    CallEnter();
}

void Animator::CallEnter() {
    entryPending_ = false;
    const AnimatorState& s = controller_->state(state_);
    if (s.behaviours.empty()) return;
    if (enterDepth_ >= MAX_ENTER_DEPTH) {
        Log::Error("animator on '{}': state hooks keep changing state; stopped at '{}'", gameObject()->name, s.name);
        return;
    }
    ++enterDepth_;
    const AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
    const int at = state_;
    for (const auto& b : s.behaviours) {
        b->OnStateEnter(*this, info);
        if (state_ != at) break;  // a hook moved on; the newer state's hooks have run
    }
    --enterDepth_;
}

}  // namespace dv
