#pragma once
// CameraFollow: steers the follow target of the run's virtual camera, so the view slides
// smoothly to the runner's lane and follows his height while the run moves (and settles at
// standing height while it is stopped). The runner tells it about lane changes through
// SetCameraFollow; every frame, after all updates, the target eases towards the goal.
//
//   auto* follow = rig->AddComponent<CameraFollow>();
//   follow->target = followTarget->transform();
//   follow->cameraV = virtualCamera;          // whose `follow` is that same target
//   CameraFollow::instance->SetCameraFollow(); // after a swipe changed the lane
//
// The runner is looked up through PlayerController::instance, which reads as absent once
// that runner is destroyed; the goal is taken again at Start (when every object of the scene
// exists) and whenever the live runner changes, so a restarted run never aims at the lane of
// the runner of the scene before, nor at no runner at all.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace dv {
class Transform;
class VirtualCamera;
}  // namespace dv

class PlayerController;

class CameraFollow : public dv::Component {
public:
    // The first live follow camera wins; reads as null once it is destroyed.
    static dv::Ref<CameraFollow> instance;

    static constexpr float RIGHT_LANE_GOAL_X = -0.7f;
    static constexpr float LEFT_LANE_GOAL_X = -2.8f;
    static constexpr float GROUND_HEIGHT = 0.9f;

    dv::Ref<dv::Transform> target;
    float smoothSpeed = 0.125f;  // share of the gap closed per second (per-frame fraction smoothSpeed x dt)
    dv::Ref<dv::VirtualCamera> cameraV;
    dv::Vector3 desiredPosition{0.0f};

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void SetCameraFollow();
    void FollowPlayer(float locationX);

private:
    // The runner the goal was last taken from.
    dv::Ref<PlayerController> aimedAt_;
};
