#pragma once
// RandomOutsideGenerator: scatters roadside objects while the world moves, one at a time at
// random intervals around `timeBetweenObjects` (shorter as the run's speed multiplier grows),
// at a random x between `minPoint` and `maxPoint` and a random yaw within 45 degrees.
//
//   auto* gen = roadside->AddComponent<RandomOutsideGenerator>();
//   gen->timeBetweenObjects = 1.5f;
//   gen->objects = {tree, rock};
//   gen->theGM = gameManager;

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

#include <vector>

class GameManager;

namespace dv {
class Transform;
}

class RandomOutsideGenerator : public dv::Component {
public:
    float timeBetweenObjects = 0.0f;
    float objectGenCounter = 0.0f;
    std::vector<dv::Prefab> objects;
    dv::Ref<dv::Transform> minPoint;
    dv::Ref<dv::Transform> maxPoint;
    dv::Ref<GameManager> theGM;

    void Start() override;
    void Update() override;
};
