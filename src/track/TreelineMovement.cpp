#include "track/TreelineMovement.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "run/GameManager.h"

void TreelineMovement::ActivateRandomArea() {
    areaIndex = dv::Random::Range(0, static_cast<int>(areas.size()));
    SetAreaActive(true);
}

void TreelineMovement::SetAreaActive(bool value) {
    if (areaIndex < 0 || areaIndex >= static_cast<std::int32_t>(areas.size())) return;
    if (dv::GameObject* area = areas[static_cast<size_t>(areaIndex)].get()) area->SetActive(value);
}

void TreelineMovement::Start() {
    ActivateRandomArea();
    GameManager* gm = GameManager::instance.get();
    if (planetAOrB && gm && gm->isTutorial) {
        SetAreaActive(false);
        if (dv::GameObject* tutorial = turorialArea.get()) tutorial->SetActive(true);
    }
}

void TreelineMovement::Update() {
    if (GameManager::_canMove) transform()->Translate({0.0f, 0.0f, -GameManager::_worldSpeed * dv::Time::deltaTime()});

    dv::Transform* point = dissappearPoint.get();
    dv::Collider* col = theCol.get();
    const float length = col ? col->bounds().size.z : 0.0f;
    if (!point || !(length > 0.0f)) {
        // Without its length or its wrap point the treeline can only scroll away (a zero
        // length would swap its Area every frame without ever moving ahead).
        if (!reportedMissing_)
            dv::Log::Error("treeline '{}' needs a disappear point and a collider with a length", name());
        reportedMissing_ = true;
        return;
    }
    if (!(transform()->position().z < point->position().z)) return;

    transform()->Translate({0.0f, 0.0f, 2.0f * length});
    SetAreaActive(false);
    if (dv::GameObject* tutorial = turorialArea.get())
        if (planetAOrB && tutorial->activeSelf()) tutorial->SetActive(false);
    ActivateRandomArea();
}
