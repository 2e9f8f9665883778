#pragma once
// LevelGen: a trigger volume inside a movable object; one second after something passes
// into it, the parent object jumps ahead to `zDistance` beyond this volume's depth (and back
// onto the track's axis, x = y = 0). Colliders that enter while a jump is pending join that
// jump instead of queueing another, so the parent moves once per pass.
//
//   auto* gen = dv::GameObject::Create("Gen", block)->AddComponent<LevelGen>();
//   gen->zDistance = 200;   // plus a trigger collider on the same object

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class LevelGen : public dv::Component {
public:
    float zDistance = 200.0f;

    void OnTriggerEnter(dv::Collider& other) override;
    void OnDisable() override { transferring_ = false; }

    dv::Routine Transfer();

private:
    bool transferring_ = false;
};
