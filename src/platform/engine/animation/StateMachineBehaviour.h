#pragma once
// StateMachineBehaviour: a hook attached to one state of an animator controller. The
// animator calls it when the state is entered, on every update while the state is current,
// and when the state is left, passing itself, so the hook can change the animator's
// parameters (clear a boolean, reset a trigger) as the state begins.
//
//   class ClearOpen : public dv::StateMachineBehaviour {
//   public:
//       void OnStateEnter(dv::Animator& animator, const dv::AnimatorStateInfo&) override {
//           animator.ResetTrigger("open");
//       }
//   };
//   controller->AddState("Closed").AddBehaviour<ClearOpen>();
//
// One hook object serves every animator that uses its controller: keep per-animator data
// in the animator's parameters, not in the hook.

#include <string>
#include <string_view>

namespace dv {

class Animator;
struct AnimatorState;

// What the animator is playing: the state, how far through it and how to pose from it.
struct AnimatorStateInfo {
    std::string name;
    std::string motion;           // the clip a model poses from
    float normalizedTime = 0.0f;  // 0 at entry, 1 after one length; keeps counting past 1
    float length = 1.0f;          // seconds of one pass at speed 1
    bool loop = true;

    bool IsName(std::string_view stateName) const { return name == stateName; }
    // Seconds into the motion to pose from: wraps for a looping state, holds the last pose otherwise.
    float PoseTime() const;
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&) {}
};

}  // namespace dv
