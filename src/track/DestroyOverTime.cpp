#include "track/DestroyOverTime.h"

#include "platform/engine/Engine.h"

void DestroyOverTime::Update() {
    // The first request sets the time; asking again every frame would only repeat it.
    if (requested_) return;
    requested_ = true;
    dv::Destroy(gameObject(), lifeTime);
}
