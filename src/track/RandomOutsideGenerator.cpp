#include "track/RandomOutsideGenerator.h"

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "run/GameManager.h"

void RandomOutsideGenerator::Start() { objectGenCounter = timeBetweenObjects; }

void RandomOutsideGenerator::Update() {
    if (!GameManager::_canMove) return;
    objectGenCounter -= dv::Time::deltaTime();
    if (objectGenCounter > 0.0f) return;
    if (!objects.empty() && minPoint && maxPoint) {
        const dv::Prefab& pick = objects[static_cast<size_t>(dv::Random::Range(0, static_cast<int>(objects.size())))];
        const float x = dv::Random::Range(minPoint->position().x, maxPoint->position().x);
        const dv::Vector3 own = transform()->position();
        const float yaw = dv::Random::Range(-45.0f, 45.0f);
        dv::Instantiate(pick, {x, own.y, own.z}, dv::QuaternionFromEuler({0.0f, yaw, 0.0f}));
    }
    const float multiplier = theGM ? theGM->speedMultiplier : 1.0f;
    objectGenCounter = dv::Random::Range(0.5f * timeBetweenObjects, 1.5f * timeBetweenObjects) / multiplier;
}
