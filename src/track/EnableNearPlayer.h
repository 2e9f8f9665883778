#pragma once
// EnableNearPlayer: shows `objectToEnable` only while the runner is within `distance` of this
// object, checked four times a second while this object is active.
//
//   auto* near = sign->AddComponent<EnableNearPlayer>();
//   near->objectToEnable = sign->transform()->GetChild(0)->gameObject();

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace dv {
class GameObject;
}

class EnableNearPlayer : public dv::Component {
public:
    dv::Ref<dv::GameObject> objectToEnable;
    float distance = 30.0f;
    dv::Coroutine co;

    void OnEnable() override;
    void OnDisable() override;

    dv::Routine CheckIfPlayerIsNear();
};
