#pragma once
// RandomOutsideGenerator: scatters roadside objects while the world moves, one at a time at
// random intervals around `timeBetweenObjects` (shorter as the run's speed multiplier grows),
// at a random x between `minPoint` and `maxPoint` and a random yaw within 45 degrees.
//
//   auto* gen = roadside->AddComponent<RandomOutsideGenerator>();
//   gen->timeBetweenObjects = 1.5f;
//   gen->objects = {tree, rock};
//   gen->theGM = gameManager;
//   gen->Prefill(removalZ, worldSpeed, stream);   // optional: the stretch behind it, at once
//
// A fresh generator leaves the stretch between itself and the runner bare until the world has
// scrolled that far, and a scene that fills up over its first seconds draws ever more. Prefill
// lays that stretch as the generator would have left it had it been running already.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

#include <cstdint>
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

    // Spawns, before the world moves, the objects this generator would have left between
    // fromZ and its own z had it run at worldSpeed (m/s) and the GameManager's current
    // multiplier until now, its next object being timeBetweenObjects away as after Start.
    // The same pieces, x range, turns and intervals, drawn from the caller's stream so the
    // game's seeded sequence is left as it is. Returns how many objects it laid.
    int Prefill(float fromZ, float worldSpeed, uint64_t& stream);
};
