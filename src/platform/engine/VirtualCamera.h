#pragma once
// VirtualCamera: moves its own object so that it follows a target transform at a fixed
// offset, with exponential damping, and looks at the target (plus a look offset). The
// run's camera rig puts the scene's render camera on this object and lets the game steer
// only the target.
//
//   auto* cam = GameObject::Create("Camera")->AddComponent<dv::VirtualCamera>();
//   cam->follow = followTarget->transform();
//   cam->offset = {0, 3, -6};
//   cam->damping = 6;         // per second; 0 snaps

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace dv {

class Transform;

class VirtualCamera : public Component {
public:
    Ref<Transform> follow;
    Vector3 offset{0.0f, 3.0f, -6.0f};
    Vector3 lookOffset{0.0f, 1.0f, 4.0f};
    float damping = 6.0f;
    bool lookAtTarget = true;

    void Start() override { SnapToTarget(); }
    void LateUpdate() override;
    void SnapToTarget();

private:
    Vector3 Goal() const;
};

}  // namespace dv
