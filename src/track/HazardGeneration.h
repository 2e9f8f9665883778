#pragma once
// HazardGeneration: puts hazards on the two lanes ahead of the runner, one countdown per lane.
// It stands at the right lane's spawn point; `leftPos` is the left lane's. Both countdowns
// start at 1 s and are restarted with a 1 s lane stagger by `RealSpwan`, which the run
// controller calls 2 s after the run starts. Intervals are drawn around
// `timeBetweenHazards` and shrink as the run's speed multiplier grows. Nothing spawns while
// the run is stopped or in a tutorial run.
//
//   auto* gen = spawnPoint->AddComponent<HazardGeneration>();
//   gen->hazards = {barrier, cone};
//   gen->leftPos = leftSpawnPoint->transform();
//   gen->theGM = gameManager;

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

#include <vector>

class GameManager;

namespace dv {
class Transform;
}

class HazardGeneration : public dv::Component {
public:
    static dv::Ref<HazardGeneration> instance;

    std::vector<dv::Prefab> hazards;
    dv::Ref<dv::Transform> leftPos;
    float timeBetweenHazards = 4.0f;
    float hazardGenCounterRight = 0.0f;
    float hazardGenCounterLeft = 0.0f;
    dv::Ref<GameManager> theGM;

    void Awake() override { instance = this; }
    void Start() override;
    void Update() override;

    // Restarts both lane countdowns with the lane stagger.
    void RealSpwan();

private:
    void SpawnAt(const dv::Transform& at);
    float NextInterval(float speedAbove) const;
};
