#include "track/ObjectMovement.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "run/GameManager.h"
#include "track/PathDestrucion.h"

void ObjectMovement::Update() {
    if (GameManager::_canMove && !movingBlockSegment)
        transform()->Translate({0.0f, 0.0f, -GameManager::_worldSpeed * dv::Time::deltaTime()});
    if (transform()->position().z < PathDestrucion::zPos && vfxEffect) dv::Destroy(gameObject());
}
