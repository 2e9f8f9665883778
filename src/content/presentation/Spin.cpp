#include "content/presentation/Spin.h"

#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace content {

void Spin::Update() {
    dv::Transform* t = transform();
    t->SetLocalRotation(t->localRotation() *
                        dv::QuaternionFromEuler({0.0f, degreesPerSecond * dv::Time::deltaTime(), 0.0f}));
}

}  // namespace content
