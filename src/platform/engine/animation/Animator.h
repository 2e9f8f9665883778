#pragma once
// Animator: runs an AnimatorController on a game object. It keeps the controller's
// parameters for this object, the current state and how far through it the state is, and
// moves between states when a transition's conditions hold. Models read the current state
// (GetCurrentAnimatorStateInfo) to pose themselves; the animator draws nothing.
//
//   auto* anim = model->AddComponent<dv::Animator>();
//   anim->SetController(runnerController);
//   anim->SetBool("walking", true);
//   anim->SetTrigger("Win");                 // consumed by the transition it fires
//   anim->Play("Death Screen GameOver");     // jump straight to a state
//   if (anim->GetCurrentAnimatorStateInfo().IsName("Idle")) ...
//
// Timing: the animator advances in its Update by the scaled frame time (so it stands still
// while the time scale is 0) times `speed`; set `useUnscaledTime` for menus that animate
// during a pause. At most one transition fires per update; transitions from any state are
// tested before the current state's own, each list in the order it was built. A disabled
// animator, or one on an inactive object, does not advance. Deactivating it rewinds it to the
// default state with default parameters (values set while it is inactive are kept for its next
// activation) unless `keepStateOnDisable` is set.
//
// State hooks (StateMachineBehaviour) are called when a state is entered — the default state
// on the first update, a state reached by a transition or by Play at once — so each entry calls
// OnStateEnter exactly once. Unknown parameter or state names and parameters of another kind
// are logged as warnings (once per name) and change nothing.

#include "platform/engine/Component.h"
#include "platform/engine/animation/AnimatorController.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

class Animator final : public Component {
public:
    float speed = 1.0f;
    bool useUnscaledTime = false;
    bool keepStateOnDisable = false;

    // Starts the controller afresh: default parameters, the default state at time 0.
    void SetController(std::shared_ptr<AnimatorController> controller);

    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // GetBool also reads whether a trigger is set.
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;

    // Enters the state now (its hooks run now if the animator is running, else at its next
    // update), at the given normalised time. Playing the current state restarts it.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);

    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    // Empty when there is no controller.
    const std::string& currentStateName() const;
    float normalizedTime() const { return normalizedTime_; }
    const AnimatorState* currentState() const;

    // Moves the machine on by deltaTime seconds (before `speed`); Update calls it with the frame time.
    void Advance(float deltaTime);

    void Update() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    int Find(std::string_view name, AnimatorControllerParameterType type, const char* call,
             bool orTrigger = false) const;
    void Warn(const std::string& key, const std::string& text) const;
    void Rewind();
    bool Holds(const AnimatorController::CompiledTransition& t, float before, float after) const;
    void Fire(const AnimatorController::CompiledTransition& t);
    void Enter(int state, float normalizedTime);
    void CallEnter();

    std::shared_ptr<AnimatorController> controller_;
    std::vector<Value> values_;
    int state_ = -1;
    float normalizedTime_ = 0.0f;
    bool entryPending_ = false;
    int enterDepth_ = 0;
    mutable std::vector<std::string> warned_;
};

}  // namespace dv
