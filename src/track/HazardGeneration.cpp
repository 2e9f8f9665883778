#include "track/HazardGeneration.h"

#include "platform/engine/ClassStatics.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "run/GameManager.h"
#include "track/LaneStagger.h"

dv::Ref<HazardGeneration> HazardGeneration::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics hazardGenerationStatics([] { HazardGeneration::instance = nullptr; });
}  // namespace

void HazardGeneration::Start() {
    hazardGenCounterRight = 1.0f;
    hazardGenCounterLeft = 1.0f;
}

void HazardGeneration::RealSpwan() { LaneStagger(timeBetweenHazards, hazardGenCounterRight, hazardGenCounterLeft); }

void HazardGeneration::Update() {
    GameManager* gm = theGM.get();
    GameManager* live = GameManager::instance.get();
    if (!gm || !gm->canMove || !live || live->isTutorial) return;
    const float dt = dv::Time::deltaTime();

    hazardGenCounterRight -= dt;
    if (hazardGenCounterRight <= 0.0f) {
        SpawnAt(*transform());
        hazardGenCounterRight = NextInterval(27.0f);
    }
    hazardGenCounterLeft -= dt;
    if (hazardGenCounterLeft <= 0.0f) {
        if (dv::Transform* left = leftPos.get()) SpawnAt(*left);
        hazardGenCounterLeft = NextInterval(28.0f);
    }
}

void HazardGeneration::SpawnAt(const dv::Transform& at) {
    if (hazards.empty()) return;
    const dv::Prefab& pick = hazards[static_cast<size_t>(dv::Random::Range(0, static_cast<int>(hazards.size())))];
    const float yaw = dv::Random::Range(-40.0f, 40.0f);
    dv::Instantiate(pick, at.position(), dv::QuaternionFromEuler({0.0f, yaw, 0.0f}));
}

float HazardGeneration::NextInterval(float speedAbove) const {
    float next = dv::Random::Range(0.5f * timeBetweenHazards, 1.5f * timeBetweenHazards);
    if (GameManager::instance->worldSpeed > speedAbove) next += 0.05f;
    return next / theGM->speedMultiplier;
}
