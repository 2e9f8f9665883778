#include "track/MovingBlock.h"

#include "audio/AudioManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "track/InfectedPerson.h"

#include <limits>
#include <vector>

void MovingBlock::SetLocation() {
    startPos = transform()->localPosition();
    located_ = true;
}

void MovingBlock::OnEnable() {
    hitBlock = false;
    if (located_) transform()->SetLocalPosition(startPos);
    const std::vector<dv::Transform*> children = transform()->children();
    for (dv::Transform* child : children) child->gameObject()->SetActive(true);
}

void MovingBlock::OnDisable() {
    const std::vector<dv::Transform*> children = transform()->children();
    for (dv::Transform* child : children) child->gameObject()->SetActive(false);
}

float MovingBlock::DistanceToRunner() const {
    PlayerController* runner = PlayerController::instance.get();
    if (!runner) return std::numeric_limits<float>::infinity();
    return glm::distance(transform()->position(), runner->transform()->position());
}

void MovingBlock::FixedUpdate() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->canMove || !(DistanceToRunner() < DRIVE_RANGE)) return;
    if (hitBlock && !(transform()->position().z < DRIVE_WHEN_HELD_BELOW_Z)) return;
    transform()->Translate({0.0f, 0.0f, -GameManager::_worldSpeed * dv::Time::deltaTime()});
}

dv::Routine MovingBlock::HoldMovingBlock() {
    hitBlock = true;
    co_await dv::WaitForSeconds(TRAIN_HOLD);
    hitBlock = false;
}

void MovingBlock::OnTriggerEnter(dv::Collider& other) { TouchedObject(*other.gameObject()); }

void MovingBlock::OnTriggerExit(dv::Collider& other) { LeftObject(*other.gameObject()); }

void MovingBlock::TouchedObject(dv::GameObject& other) {
    const float d = DistanceToRunner();
    if (d < DRIVE_RANGE && other.CompareTag("RampBlock")) hitBlock = true;
    if (other.CompareTag("Train") && transform()->position().z > 0.0f)
        StartCoroutine("HoldMovingBlock", HoldMovingBlock());
    if (other.CompareTag("Infected") && d < BUMP_RANGE) BumpPerson(other);
}

void MovingBlock::LeftObject(dv::GameObject& other) {
    if (other.CompareTag("RampBlock") || other.CompareTag("Train")) hitBlock = false;
}

void MovingBlock::BumpPerson(dv::GameObject& target) {
    InfectedPerson* person = target.GetComponent<InfectedPerson>();
    if (!person) person = target.GetComponentInParent<InfectedPerson>();
    if (!person || !person->notKilled) return;
    PlayerController* runner = PlayerController::instance.get();
    dv::Transform* pt = person->transform();
    const dv::Vector3 at = pt->position();
    const dv::Quaternion turn = pt->rotation();

    if (runner && runner->infectedVFX) dv::Instantiate(runner->infectedVFX, at + dv::Vector3(0.0f, 1.0f, 0.0f), turn);
    person->ChangeToCorona();
    if (AudioManager* am = AudioManager::instance.get())
        if (dv::AudioSource* sfx = am->sfxInfected.get()) {
            sfx->Stop();
            sfx->Play();
        }
    if (runner && runner->zombieBloodVFX)
        dv::Instantiate(runner->zombieBloodVFX, {at.x, at.y + 1.0f, at.z - 1.0f}, turn);
    if (runner && runner->zombieSpillVFX) {
        const float yaw = dv::Random::Range(-360.0f, 360.0f);
        dv::Instantiate(runner->zombieSpillVFX, {at.x, 0.25f, at.z}, dv::QuaternionFromEuler({0.0f, yaw, 0.0f}));
    }
}
