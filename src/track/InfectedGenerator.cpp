#include "track/InfectedGenerator.h"

#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "run/GameManager.h"
#include "track/LaneStagger.h"

void InfectedGenerator::Start() {
    LaneStagger(timeBetweenPeople, peopleGenCounterRight, peopleGenCounterLeft);
    if (dv::Prefs::GetInt("isTutorial") == 0) SpwanRandomLane();
}

void InfectedGenerator::SpwanRandomLane() {
    const bool left = dv::Random::Range(0, 2) == 0;
    if (left) {
        if (dv::Transform* l = leftLanePos.get()) SpawnAt(*l);
    } else {
        SpawnAt(*transform());
    }
}

void InfectedGenerator::Update() {
    GameManager* gm = theGM.get();
    GameManager* live = GameManager::instance.get();
    if (!gm || !gm->canMove || !live || live->isTutorial) return;
    const float dt = dv::Time::deltaTime();

    peopleGenCounterRight -= dt;
    if (peopleGenCounterRight <= 0.0f) {
        SpawnAt(*transform());
        peopleGenCounterRight = NextInterval();
    }
    peopleGenCounterLeft -= dt;
    if (peopleGenCounterLeft <= 0.0f) {
        if (dv::Transform* l = leftLanePos.get()) SpawnAt(*l);
        peopleGenCounterLeft = NextInterval();
    }
}

void InfectedGenerator::SpawnAt(const dv::Transform& at) {
    if (people.empty()) return;
    const dv::Prefab& pick = people[static_cast<size_t>(dv::Random::Range(0, static_cast<int>(people.size())))];
    const float yaw = dv::Random::Range(-45.0f, 45.0f);
    dv::Instantiate(pick, at.position(), dv::QuaternionFromEuler({0.0f, yaw, 0.0f}));
}

float InfectedGenerator::NextInterval() const {
    return dv::Random::Range(0.5f * timeBetweenPeople, 1.5f * timeBetweenPeople) / theGM->speedMultiplier;
}
