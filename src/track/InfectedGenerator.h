#pragma once
// InfectedGenerator: puts infected people on the two lanes, one countdown per lane, each
// person turned by a random yaw within 45 degrees. At the start of an ordinary run (the stored
// "isTutorial" is 0) one person is placed at once in a random lane. Intervals shrink as the
// run's speed multiplier grows; nothing spawns while the run is stopped or in a tutorial run.
//
//   auto* gen = rightSpawn->AddComponent<InfectedGenerator>();
//   gen->people = {walker, runner};
//   gen->leftLanePos = leftSpawn->transform();
//   gen->theGM = gameManager;

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

#include <vector>

class GameManager;

namespace dv {
class Transform;
}

class InfectedGenerator : public dv::Component {
public:
    std::vector<dv::Prefab> people;
    float timeBetweenPeople = 4.0f;
    float peopleGenCounterRight = 0.0f;
    float peopleGenCounterLeft = 0.0f;
    dv::Ref<dv::Transform> leftLanePos;
    dv::Ref<GameManager> theGM;

    void Start() override;
    void Update() override;

    // Places one person at once in a random lane.
    void SpwanRandomLane();

private:
    void SpawnAt(const dv::Transform& at);
    float NextInterval() const;
};
