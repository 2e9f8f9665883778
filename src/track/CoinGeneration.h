#pragma once
// CoinGeneration: puts coin groups on the two lanes, one countdown per lane, each group on
// the ground or raised at random. It stands at the right lane's ground point. Unlike the
// hazard and people spawners its intervals do not shrink with the run's speed. Nothing spawns
// while the world is stopped or in a tutorial run.
//
//   auto* gen = rightGround->AddComponent<CoinGeneration>();
//   gen->timeBetweenCoins = 3;
//   gen->coinsGroups = {line, arc};
//   gen->topPosRight = rightTop->transform();   // and topPosLeft, leftBottomPos

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

#include <vector>

namespace dv {
class Transform;
}

class CoinGeneration : public dv::Component {
public:
    float timeBetweenCoins = 0.0f;
    float coinsGenCounterRight = 0.0f;
    float coinsGenCounterLeft = 0.0f;
    dv::Ref<dv::Transform> topPosRight;
    dv::Ref<dv::Transform> topPosLeft;
    dv::Ref<dv::Transform> leftBottomPos;
    std::vector<dv::Prefab> coinsGroups;

    void Start() override;
    void Update() override;

private:
    void SpawnGroup(const dv::Transform* top, const dv::Transform* bottom);
};
