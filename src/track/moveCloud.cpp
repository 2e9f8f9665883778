#include "track/moveCloud.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

void moveCloud::Update() {
    dv::Transform* t = transform();
    const dv::Vector3 p = t->localPosition();
    t->SetLocalPosition(dv::Mathf::Lerp(p, dv::Vector3(800.0f, p.y, p.z), dv::Time::deltaTime() * speed));
    if (t->localPosition().x >= 600.0f) dv::Destroy(gameObject());
}
