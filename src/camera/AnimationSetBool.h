#pragma once
// AnimationSetBool: a hook on an animation state that clears the boolean `m_boolName` of the
// state machine as the state is entered (a "play once" flag the state has now consumed).
//
//   controller->AddState("Open Shop").AddBehaviour<AnimationSetBool>()->m_boolName = "openShop";

#include "platform/engine/animation/StateMachineBehaviour.h"

#include <string>

class AnimationSetBool : public dv::StateMachineBehaviour {
public:
    std::string m_boolName;

    void OnStateEnter(dv::Animator& animator, const dv::AnimatorStateInfo& stateInfo) override;
};
