#include "platform/engine/animation/AnimatorController.h"

#include "platform/engine/Log.h"

#include <cassert>
#include <cmath>

namespace dv {
namespace {

const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::FLOAT: return "float";
        case AnimatorControllerParameterType::INT: return "int";
        case AnimatorControllerParameterType::BOOL: return "bool";
        case AnimatorControllerParameterType::TRIGGER: return "trigger";
    }
    return "?";
}

bool ModeFits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
    using M = AnimatorConditionMode;
    using T = AnimatorControllerParameterType;
    switch (type) {
        case T::BOOL: return mode == M::IF || mode == M::IF_NOT;
        case T::TRIGGER: return mode == M::IF;
        case T::FLOAT: return mode == M::GREATER || mode == M::LESS;
        case T::INT: return mode == M::GREATER || mode == M::LESS || mode == M::EQUALS || mode == M::NOT_EQUAL;
    }
    return false;
}

}  // namespace

AnimatorTransition& AnimatorTransition::When(std::string parameter, AnimatorConditionMode mode, float threshold) {
    conditions.push_back({std::move(parameter), mode, threshold});
    return *this;
}

AnimatorTransition& AnimatorTransition::ExitTime(float normalizedExitTime) {
    hasExitTime = true;
    exitTime = normalizedExitTime;
    return *this;
}

AnimatorController& AnimatorController::AddParameter(AnimatorControllerParameter p) {
    assert(!sealed_ && "an animator controller cannot change once an animator uses it");
    if (ParameterIndex(p.name) >= 0) {
        Log::Error("animator controller '{}': parameter '{}' is declared twice; the first one stays", name_, p.name);
        return *this;
    }
    parameters_.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string name, float defaultValue) {
    return AddParameter({std::move(name), AnimatorControllerParameterType::FLOAT, defaultValue, 0, false});
}
AnimatorController& AnimatorController::AddInt(std::string name, int defaultValue) {
    return AddParameter({std::move(name), AnimatorControllerParameterType::INT, 0.0f, defaultValue, false});
}
AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    return AddParameter({std::move(name), AnimatorControllerParameterType::BOOL, 0.0f, 0, defaultValue});
}
AnimatorController& AnimatorController::AddTrigger(std::string name) {
    return AddParameter({std::move(name), AnimatorControllerParameterType::TRIGGER, 0.0f, 0, false});
}

AnimatorState& AnimatorController::AddState(std::string name, float length, bool loop) {
    assert(!sealed_ && "an animator controller cannot change once an animator uses it");
    if (int existing = StateIndex(name); existing >= 0) {
        Log::Error("animator controller '{}': state '{}' is declared twice; the first one stays", name_, name);
        return states_[static_cast<size_t>(existing)];
    }
    if (!(length > 0.0f) || !std::isfinite(length)) {
        Log::Error("animator controller '{}': state '{}' has length {}; using 1 second", name_, name, length);
        length = 1.0f;
    }
    AnimatorState s;
    s.motion = name;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    states_.push_back(std::move(s));
    return states_.back();
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
    assert(!sealed_ && "an animator controller cannot change once an animator uses it");
    assert(!from.empty() && "use AddAnyStateTransition for a transition from any state");
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions_.push_back(std::move(t));
    return transitions_.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to) {
    assert(!sealed_ && "an animator controller cannot change once an animator uses it");
    AnimatorTransition t;
    t.to = std::move(to);
    transitions_.push_back(std::move(t));
    return transitions_.back();
}

int AnimatorController::ParameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::StateIndex(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool AnimatorController::Compile(const AnimatorTransition& t, CompiledTransition& out) const {
    const std::string label = (t.from.empty() ? std::string("any state") : "'" + t.from + "'") + " -> '" + t.to + "'";
    out.from = t.from.empty() ? -1 : StateIndex(t.from);
    out.to = StateIndex(t.to);
    if ((!t.from.empty() && out.from < 0) || out.to < 0) {
        Log::Error("animator controller '{}': transition {} names a state that does not exist", name_, label);
        return false;
    }
    out.hasExitTime = t.hasExitTime;
    out.exitTime = t.exitTime;
    out.canTransitionToSelf = t.canTransitionToSelf;
    out.conditions.clear();
    for (const AnimatorCondition& c : t.conditions) {
        const int p = ParameterIndex(c.parameter);
        if (p < 0) {
            Log::Error("animator controller '{}': transition {} tests unknown parameter '{}'", name_, label,
                       c.parameter);
            return false;
        }
        const auto type = parameters_[static_cast<size_t>(p)].type;
        if (!ModeFits(c.mode, type)) {
            Log::Error("animator controller '{}': transition {} tests {} parameter '{}' in a way that does not fit it",
                       name_, label, TypeName(type), c.parameter);
            return false;
        }
        out.conditions.push_back({p, c.mode, c.threshold});
    }
    if (!t.hasExitTime && t.conditions.empty()) {
        // It would fire on the first update of every entry: surely not what was meant.
        Log::Error("animator controller '{}': transition {} has neither conditions nor an exit time", name_, label);
        return false;
    }
    return true;
}

void AnimatorController::Seal() {
    if (sealed_) return;
    sealed_ = true;
    if (states_.empty()) Log::Error("animator controller '{}' has no states", name_);
    fromState_.assign(states_.size(), {});
    for (const AnimatorTransition& t : transitions_) {
        CompiledTransition c;
        if (!Compile(t, c)) continue;
        if (c.from < 0)
            anyState_.push_back(std::move(c));
        else
            fromState_[static_cast<size_t>(c.from)].push_back(std::move(c));
    }
}

}  // namespace dv
