#include "platform/engine/VirtualCamera.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <cmath>

namespace dv {

Vector3 VirtualCamera::Goal() const { return follow->position() + offset; }

void VirtualCamera::SnapToTarget() {
    if (!follow) return;
    transform()->SetPosition(Goal());
    if (lookAtTarget) transform()->LookAt(follow->position() + lookOffset);
}

void VirtualCamera::LateUpdate() {
    if (!follow) return;
    // Frame-rate independent damping: the same share of the gap closes per second at any fps.
    const float t = damping <= 0.0f ? 1.0f : 1.0f - std::exp(-damping * Time::deltaTime());
    transform()->SetPosition(Mathf::Lerp(transform()->position(), Goal(), t));
    if (lookAtTarget) transform()->LookAt(follow->position() + lookOffset);
}

}  // namespace dv
