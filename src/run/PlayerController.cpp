#include "run/PlayerController.h"

#include "audio/AudioManager.h"
#include "audio/SoundArray.h"
#include "camera/CameraFollow.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/input/Gestures.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/engine/physics/Physics.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "social/AnalyticsEvents.h"
#include "track/InfectedPerson.h"
#include "tutorial/TutorialBoxIndex.h"
#include "tutorial/TutorialManager.h"

dv::Ref<PlayerController> PlayerController::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics playerControllerStatics([] { PlayerController::instance = nullptr; });

constexpr float GROUND_TEST_RADIUS = 0.2f;
constexpr float REVIVE_DROP_HEIGHT = 6.0f;
constexpr float DOUBLE_INVINCIBLE_SPEED = 20.0f;
constexpr float SLIDE_HEIGHT = 0.9f, SLIDE_CENTER_Y = 0.415f;
constexpr float STAND_HEIGHT = 1.8f, STAND_CENTER_Y = 0.83f;
constexpr float SPILL_HEIGHT = 0.25f, SPILL_DEPTH = -0.7f;
constexpr float HIT_THROW_UP = 2.5f;
constexpr float CAUGHT_THROW_BACK_MAX = 2.5f;

void PlaySource(const dv::Ref<dv::AudioSource>& source) {
    if (source) source->Play();
}
void RestartSource(const dv::Ref<dv::AudioSource>& source) {
    if (!source) return;
    source->Stop();
    source->Play();
}
dv::Quaternion RandomYaw() { return dv::QuaternionFromEuler({0.0f, dv::Random::Range(-360.0f, 360.0f), 0.0f}); }
dv::GameObject* Spawn(const dv::Prefab& effect, const dv::Vector3& position, const dv::Quaternion& rotation,
                      dv::Transform* parent = nullptr) {
    return effect ? dv::Instantiate(effect, position, rotation, parent) : nullptr;
}
bool IsHazardTag(const dv::GameObject& go) {
    return go.CompareTag("Hazard") || go.CompareTag("BigHazard") || go.CompareTag("SlideHazard");
}

}  // namespace

PlayerController::~PlayerController() = default;

// ---------------------------------------------------------------- lifecycle

void PlayerController::Awake() {
    instance = this;
    StartCoroutine("SetReviveEffect", SetReviveEffect());
}

void PlayerController::OnEnable() {
    dv::Gestures::onSwipeUp.AddListener(this, &PlayerController::OnSwipeUp);
    dv::Gestures::onSwipeDown.AddListener(this, &PlayerController::OnSwipeDown);
    dv::Gestures::onSwipeLeft.AddListener(this, &PlayerController::OnSwipeLeft);
    dv::Gestures::onSwipeRight.AddListener(this, &PlayerController::OnSwipeRight);
}

void PlayerController::OnDisable() {
    dv::Gestures::onSwipeUp.RemoveListener(this, &PlayerController::OnSwipeUp);
    dv::Gestures::onSwipeDown.RemoveListener(this, &PlayerController::OnSwipeDown);
    dv::Gestures::onSwipeLeft.RemoveListener(this, &PlayerController::OnSwipeLeft);
    dv::Gestures::onSwipeRight.RemoveListener(this, &PlayerController::OnSwipeRight);
}

void PlayerController::Start() {
    startPos = transform()->position();
    startRotaion = transform()->rotation();
}

void PlayerController::Update() {
    const float dt = dv::Time::deltaTime();
    const bool moving = theGM && theGM->canMove;

    if (moving) {
        const dv::Vector3 origin = molderHolder ? molderHolder->position() : transform()->position();
        onGround = dv::Physics::CheckSphere(origin, GROUND_TEST_RADIUS, whatIsGround);

        forceJump = onGround ? jumpForce : dv::Mathf::Lerp(0.0f, jumpForce, 5.0f * switchLaneSpeed * dt);

        const dv::Vector3 position = transform()->position();
        const dv::Vector3 target(onRightLane ? RIGHT_LANE_X : LEFT_LANE_X, position.y, 0.0f);
        transform()->SetPosition(dv::Mathf::Lerp(position, target, switchLaneSpeed * dt));
    }

    if (invincibleTimer > 0.0f) invincibleTimer -= dt;

    if (anim) {
        anim->SetBool("walking", moving);
        anim->SetBool("onGround", onGround);
    }
}

// ---------------------------------------------------------------- gestures

void PlayerController::RandomJumpAnimation() {
    if (!anim) return;
    const int r = dv::Random::Range(0, 4);
    anim->SetBool("jump1", r == 0);
    anim->SetBool("jump2", r == 1);
    anim->SetBool("jump3", r == 2);
    anim->SetBool("jump4", r == 3);
}

void PlayerController::PlaySwipeShuffle() {
    if (theAM && theAM->shuffleSwipe) theAM->shuffleSwipe->StartNormalMusic();
}

void PlayerController::ReaimCamera() {
    if (CameraFollow* camera = CameraFollow::instance) camera->SetCameraFollow();
}

void PlayerController::OnSwipeUp() {
    const bool moving = theGM && theGM->canMove;
    if (!(onGround && moving && canSwipe)) return;
    if (isSliding) StopSliding();
    RandomJumpAnimation();
    if (jumpWaveVFX) jumpWaveVFX->Play();
    if (theRB) theRB->SetVelocity({0.0f, 2.0f * forceJump, 0.0f});
    if (moving) PlaySwipeShuffle();
}

void PlayerController::OnSwipeDown() {
    if (!canSwipe) return;
    const bool moving = theGM && theGM->canMove;
    // Only a new slide replaces the scheduled end of the current one: a swipe while the run is
    // stopped must not leave the runner sliding for good after the resume or the revive.
    if (!moving) return;
    CancelInvoke(&PlayerController::StopSliding);
    if (!onGround && theRB) theRB->SetVelocity({0.0f, -2.0f * forceJump, 0.0f});
    PlaySwipeShuffle();
    StartSliding();
    Invoke(&PlayerController::StopSliding, slideDuration);
}

void PlayerController::OnSwipeLeft() {
    if (!(theGM && theGM->canMove && canSwipe)) return;
    if (isSliding) StopSliding();
    if (onRightLane) PlaySwipeShuffle();
    onRightLane = false;
    ReaimCamera();
}

void PlayerController::OnSwipeRight() {
    if (!(theGM && theGM->canMove && canSwipe)) return;
    if (isSliding) StopSliding();
    if (!onRightLane) PlaySwipeShuffle();
    onRightLane = true;
    ReaimCamera();
}

void PlayerController::OnSingleTap() {
    if (!(onGround && theGM && theGM->canMove)) return;
    RandomJumpAnimation();
    if (theRB) theRB->SetVelocity({0.0f, jumpForce, 0.0f});
    if (theAM) PlaySource(theAM->sfxJump);
}

void PlayerController::OnDoubleTap() {
    if (!(onGround && theGM && theGM->canMove)) return;
    onRightLane = !onRightLane;
}

// ---------------------------------------------------------------- slide and revive

void PlayerController::StartSliding() {
    if (!isSliding && capsuleCollider) {
        capsuleCollider->SetHeight(SLIDE_HEIGHT);
        dv::Vector3 c = capsuleCollider->center();
        capsuleCollider->SetCenter({c.x, SLIDE_CENTER_Y, c.z});
    }
    isSliding = true;
    if (anim) anim->SetBool("isSliding", true);
    if (smokeVFX) smokeVFX->SetActive(true);
}

void PlayerController::StopSliding() {
    if (capsuleCollider) {
        capsuleCollider->SetHeight(STAND_HEIGHT);
        dv::Vector3 c = capsuleCollider->center();
        capsuleCollider->SetCenter({c.x, STAND_CENTER_Y, c.z});
    }
    isSliding = false;
    if (anim) anim->SetBool("isSliding", false);
    if (smokeVFX) smokeVFX->SetActive(false);
}

void PlayerController::ResetPlayer() {
    // The revived runner drops in from rest: whatever speed his fall had gathered while he
    // was down (thrown off the track edge, falling for the whole death screen) would carry
    // him straight through the ground.
    if (theRB) {
        theRB->constraints = dv::RigidbodyConstraints::FREEZE_ROTATION;
        theRB->SetVelocity({0.0f, 0.0f, 0.0f});
        theRB->SetAngularVelocity({0.0f, 0.0f, 0.0f});
    }
    transform()->SetRotation(startRotaion);
    transform()->SetPosition({startPos.x, REVIVE_DROP_HEIGHT, 0.0f});

    const GameManager* gm = GameManager::instance;
    const bool fast = gm && gm->worldSpeed >= DOUBLE_INVINCIBLE_SPEED;
    invincibleTimer = fast ? 2.0f * invincibleTime : invincibleTime;

    StartCoroutine("SetReviveEffect", SetReviveEffect());
    hazardColider = false;
}

dv::Routine PlayerController::SetReviveEffect() {
    if (reviveVFX) reviveVFX->Play();
    PlaySource(reviveSound);
    co_await dv::WaitForSeconds(invincibleTimer);
    if (reviveVFX) reviveVFX->Stop();
    if (reviveSound) reviveSound->Stop();
}

// ---------------------------------------------------------------- contacts

void PlayerController::OnTriggerEnter(dv::Collider& other) {
    dv::GameObject& go = *other.gameObject();
    const float s = GameManager::_worldSpeed;
    GameManager* gm = GameManager::instance;

    if (IsHazardTag(go)) {
        if (invincibleTimer > 0.0f || hazardColider || (gm && gm->isTutorial)) return;
        if (gm) gm->HitHazard();
        if (theRB) {
            theRB->constraints = dv::RigidbodyConstraints::NONE;
            theRB->SetVelocity({dv::Random::Range(-0.5f * s, 0.5f * s), HIT_THROW_UP, -0.5f * s});
        }
        if (theAM) PlaySource(theAM->sfxHit);
        hazardColider = true;
        const dv::Vector3 p = transform()->position();
        Spawn(bloodVFX, p + dv::Vector3(0.0f, 0.0f, -1.0f), RandomYaw());
        Spawn(spillBloodVFX, {p.x, SPILL_HEIGHT, SPILL_DEPTH}, RandomYaw());
        AnalyticsEvents::Died(AnalyticsEvents::ObjectText(go.name));
    } else if (go.CompareTag("Coin")) {
        if (gm) gm->AddCoins();
        Spawn(coinVFX, go.transform()->position(), go.transform()->rotation());
        go.SetActive(false);
        if (theAM) RestartSource(theAM->sfxCoin);
    } else if (go.CompareTag("BigCoin")) {
        if (gm) gm->AddBigCoins();
        const dv::Quaternion rotation =
            dv::Random::Range(0, 2) == 0 ? transform()->rotation() : go.transform()->rotation();
        Spawn(bigCoinVFX, transform()->position(), rotation, transform());
        go.SetActive(false);
        if (theAM) RestartSource(theAM->sfxChestCoin);
    } else if (go.CompareTag("Infected")) {
        InfectedPerson* person = go.GetComponent<InfectedPerson>();
        if (!person || !person->notKilled) return;
        if (gm) gm->AddInfected();
        const dv::Vector3 p = go.transform()->position();
        const dv::Quaternion r = go.transform()->rotation();
        Spawn(infectedVFX, p + dv::Vector3(0.0f, 1.0f, 0.0f), r);
        person->ChangeToCorona();
        if (theAM) RestartSource(theAM->sfxInfected);
        if (FearSystem::instance) FearSystem::instance->IncreaseFearValue();
        Spawn(zombieBloodVFX, p + dv::Vector3(0.0f, 1.0f, -1.0f), r);
        Spawn(zombieSpillVFX, {p.x, SPILL_HEIGHT, p.z}, RandomYaw());
    } else if (go.CompareTag("Tutorial")) {
        if (TutorialBoxIndex* box = go.GetComponent<TutorialBoxIndex>()) box->SetTutorialWindows();
        if (TutorialManager* tutorial = TutorialManager::instance) tutorial->TutorialProcess();
    }
}

void PlayerController::PlayerCought() {
    const float s = GameManager::_worldSpeed;
    if (GameManager* gm = GameManager::instance) gm->HitHazard();
    if (theRB) {
        theRB->constraints = dv::RigidbodyConstraints::NONE;
        theRB->SetVelocity({0.0f, 0.0f, dv::Random::Range(-0.5f * s, CAUGHT_THROW_BACK_MAX)});
    }
    if (theAM) PlaySource(theAM->sfxEat);
    hazardColider = true;
    const dv::Vector3 p = transform()->position();
    Spawn(bloodVFX, p + dv::Vector3(0.0f, 0.0f, -1.0f), RandomYaw());
    Spawn(spillBloodVFX, {p.x, SPILL_HEIGHT, SPILL_DEPTH}, RandomYaw());
    AnalyticsEvents::Died(AnalyticsEvents::DIED_POWERBAR_EMPTY);
}
