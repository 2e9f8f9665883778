#pragma once
// MovingBlock: an obstacle placed by a `movingblock` track slot that drives towards the runner
// at the world speed on top of its segment's scrolling, so it closes in at twice the world
// speed, but only within 75 units of the runner and while the run moves. A "RampBlock" it
// meets within 75 units holds it until it leaves that trigger; a "Train" it meets ahead of the
// runner (z > 0) holds it for 1 s. Even held, it drives once it is 25 units behind the runner.
// It knocks over infected people it meets within 50 units of the runner, with the runner's
// effects and sound, but without touching the run's counters or the fear bar.
//
// Each time it is shown it comes back to the local offset its slot recorded (SetLocation),
// with all its direct children shown again.
//
//   auto* block = piece->GetComponent<MovingBlock>();
//   block->SetLocation();   // right after the slot placed it

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace dv {
class Collider;
class GameObject;
}  // namespace dv

class MovingBlock : public dv::Component {
public:
    static constexpr float DRIVE_RANGE = 75.0f;
    static constexpr float BUMP_RANGE = 50.0f;
    static constexpr float DRIVE_WHEN_HELD_BELOW_Z = -25.0f;
    static constexpr float TRAIN_HOLD = 1.0f;

    bool hitBlock = false;
    dv::Vector3 startPos{0.0f};

    // Records the current local position as the place the block returns to when shown.
    void SetLocation();

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(dv::Collider& other) override;
    void OnTriggerExit(dv::Collider& other) override;

    dv::Routine HoldMovingBlock();

    // The trigger rules, by the other object (the trigger hooks forward here).
    void TouchedObject(dv::GameObject& other);
    void LeftObject(dv::GameObject& other);

private:
    float DistanceToRunner() const;
    void BumpPerson(dv::GameObject& person);

    // Only a recorded place is returned to: a fresh copy wakes before its slot records one,
    // and must keep its template's root offset.
    bool located_ = false;
};
