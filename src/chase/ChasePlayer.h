#pragma once
// ChasePlayer: one zombie's place in the horde. While the runner is up the zombie eases back
// to its formation place (its position in its parent when the scene started); once he is down
// it swarms him, easing towards a spot of its own around him, drawn in a square of half-width
// `distance` and drawn again every `timerChaseDuration` seconds. This runs whether the run
// moves or not.
//
//   auto* z = zombie->AddComponent<ChasePlayer>();
//   z->speed = 3.0f;  z->distance = 1.5f;

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class PlayerController;

class ChasePlayer : public dv::Component {
public:
    dv::Vector3 startPos{0.0f};
    dv::Ref<PlayerController> player;
    float speed = 0.0f;
    float distance = 0.0f;
    float timerChaseDuration = 1.0f;
    float locationX = 0.0f;
    float locationZ = 0.0f;
    float timer = 0.0f;

    void Start() override;
    void Update() override;

    void RandomSpot();
};
