#pragma once
// AnimatorController: the description an Animator runs — named parameters with their
// defaults, states (the first added is the default state), transitions between them with
// conditions on the parameters and an optional exit time, and transitions from any state.
// Build it once in code, then hand it to one or more animators; it is sealed when the first
// animator takes it.
//
//   auto c = std::make_shared<dv::AnimatorController>("Banner");
//   c->AddTrigger("Appear");
//   c->AddState("Hidden");
//   c->AddState("Shown", /*length=*/0.5f, /*loop=*/false);
//   c->AddTransition("Hidden", "Shown").When("Appear");
//   c->AddTransition("Shown", "Hidden").ExitTime(1.0f);   // back once played through
//   c->AddAnyStateTransition("Hidden").When("closed", dv::AnimatorConditionMode::IF);
//   animator->SetController(c);
//
// Mistakes in the description (a transition to a state that does not exist, a condition on
// an unknown parameter or of the wrong kind) are logged as errors when it is sealed, and that
// transition never fires; the rest works.

#include "platform/engine/animation/StateMachineBehaviour.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

enum class AnimatorControllerParameterType { FLOAT, INT, BOOL, TRIGGER };

// IF / IF_NOT test a boolean (IF also a trigger); GREATER / LESS a float or an integer;
// EQUALS / NOT_EQUAL an integer.
enum class AnimatorConditionMode { IF, IF_NOT, GREATER, LESS, EQUALS, NOT_EQUAL };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::BOOL;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::IF;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    // In normalised time. Below 1 the transition may fire each time a pass crosses that point
    // (every loop); from 1 on, at any moment once the state has run that long.
    float exitTime = 1.0f;
    // Only for transitions from any state: may it restart the state it leads to?
    bool canTransitionToSelf = false;

    AnimatorTransition& When(std::string parameter, AnimatorConditionMode mode = AnimatorConditionMode::IF,
                             float threshold = 0.0f);
    AnimatorTransition& ExitTime(float normalizedExitTime);
};

struct AnimatorState {
    std::string name;
    std::string motion;   // the clip a model poses from; the state's name unless set
    float length = 1.0f;  // seconds of one pass at speed 1
    float speed = 1.0f;
    bool loop = true;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;

    template <class T, class... Args>
    T* AddBehaviour(Args&&... args) {
        auto b = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = b.get();
        behaviours.push_back(std::move(b));
        return raw;
    }
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = "") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    AnimatorController& AddFloat(std::string name, float defaultValue = 0.0f);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string name);
    // The first state added is the default state. References stay valid while states are added.
    AnimatorState& AddState(std::string name, float length = 1.0f, bool loop = true);
    AnimatorTransition& AddTransition(std::string from, std::string to);
    AnimatorTransition& AddAnyStateTransition(std::string to);

    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    int ParameterIndex(std::string_view name) const;
    int StateIndex(std::string_view name) const;
    int stateCount() const { return static_cast<int>(states_.size()); }
    const AnimatorState& state(int index) const { return states_[static_cast<size_t>(index)]; }
    int defaultState() const { return defaultState_; }

    // The transitions with names resolved to indices; any-state transitions first, then each
    // state's own in the order they were added. Seals the controller on first use.
    struct CompiledCondition {
        int parameter;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct CompiledTransition {
        int from;  // -1: any state
        int to;
        std::vector<CompiledCondition> conditions;
        bool hasExitTime;
        float exitTime;
        bool canTransitionToSelf;
    };
    void Seal();
    bool sealed() const { return sealed_; }
    const std::vector<CompiledTransition>& anyStateTransitions() const { return anyState_; }
    const std::vector<CompiledTransition>& transitionsFrom(int state) const {
        return fromState_[static_cast<size_t>(state)];
    }

private:
    AnimatorController& AddParameter(AnimatorControllerParameter p);
    bool Compile(const AnimatorTransition& t, CompiledTransition& out) const;

    std::string name_;
    std::vector<AnimatorControllerParameter> parameters_;
    std::deque<AnimatorState> states_;
    std::deque<AnimatorTransition> transitions_;
    int defaultState_ = 0;
    bool sealed_ = false;
    std::vector<CompiledTransition> anyState_;
    std::vector<std::vector<CompiledTransition>> fromState_;
};

}  // namespace dv
