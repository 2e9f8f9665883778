#pragma once
// DestroyOverTime: removes its object `lifeTime` seconds of game time after its first frame.
//
//   fx->AddComponent<DestroyOverTime>()->lifeTime = 2.0f;

#include "platform/engine/Component.h"

class DestroyOverTime : public dv::Component {
public:
    float lifeTime = 0.0f;

    void Update() override;

private:
    bool requested_ = false;
};
