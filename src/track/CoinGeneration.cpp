#include "track/CoinGeneration.h"

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "run/GameManager.h"
#include "track/LaneStagger.h"

void CoinGeneration::Start() { LaneStagger(timeBetweenCoins, coinsGenCounterRight, coinsGenCounterLeft); }

void CoinGeneration::Update() {
    GameManager* live = GameManager::instance.get();
    if (!GameManager::_canMove || !live || live->isTutorial) return;
    const float dt = dv::Time::deltaTime();

    coinsGenCounterRight -= dt;
    if (coinsGenCounterRight <= 0.0f) {
        SpawnGroup(topPosRight.get(), transform());
        coinsGenCounterRight = dv::Random::Range(0.5f * timeBetweenCoins, 1.5f * timeBetweenCoins);
    }
    coinsGenCounterLeft -= dt;
    if (coinsGenCounterLeft <= 0.0f) {
        SpawnGroup(topPosLeft.get(), leftBottomPos.get());
        coinsGenCounterLeft = dv::Random::Range(0.5f * timeBetweenCoins, 1.5f * timeBetweenCoins);
    }
}

void CoinGeneration::SpawnGroup(const dv::Transform* top, const dv::Transform* bottom) {
    const float v = dv::Random::value();
    if (coinsGroups.empty()) return;
    const dv::Prefab& pick =
        coinsGroups[static_cast<size_t>(dv::Random::Range(0, static_cast<int>(coinsGroups.size())))];
    const dv::Transform* at = v > 0.5f ? top : bottom;
    if (!at) return;
    dv::Instantiate(pick, at->position(), transform()->rotation());
}
