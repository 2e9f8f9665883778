#include "chase/ChasePlayer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "run/PlayerController.h"

#include <algorithm>

void ChasePlayer::Start() {
    timer = timerChaseDuration;
    startPos = transform()->localPosition();
    PlayerController* runner = dv::FindObjectOfType<PlayerController>();
    player = runner ? runner : PlayerController::instance.get();
    RandomSpot();
}

void ChasePlayer::RandomSpot() {
    locationX = dv::Random::Range(-distance, distance);
    locationZ = dv::Random::Range(-distance, distance);
}

void ChasePlayer::Update() {
    PlayerController* runner = player.get();
    if (!runner) return;
    const float dt = dv::Time::deltaTime();
    const float f = std::min(1.0f, speed * dt);
    dv::Transform* t = transform();
    if (!runner->hazardColider) {
        t->SetLocalPosition(dv::Mathf::Lerp(t->localPosition(), startPos, f));
        return;
    }
    timer -= dt;
    if (timer <= 0.0f) {
        RandomSpot();
        timer = timerChaseDuration;
    }
    const dv::Vector3 at = runner->transform()->position();
    const dv::Vector3 p = t->position();
    t->SetPosition(dv::Mathf::Lerp(p, dv::Vector3(at.x + locationX, p.y, at.z + locationZ), f));
}
