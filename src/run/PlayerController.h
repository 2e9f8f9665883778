#pragma once
// PlayerController: the runner. He never moves forward (the world scrolls towards him); he
// stands on the right lane (x = 0) or the left lane (x = -3.5), eases sideways to his lane,
// jumps and falls through his rigid body, slides under obstacles by shrinking his capsule,
// and decides every contact from the other object's tag. Swipes come from the gesture source
// while he is enabled; the tutorial calls the swipe handlers directly too.
//
//   auto* runner = go->AddComponent<PlayerController>();
//   settings.player.ApplyTo(*runner);   // the scene's values (RunSettings)
//   runner->theGM = gm;  runner->theRB = body;  runner->capsuleCollider = capsule;  ...
//   if (PlayerController::instance && PlayerController::instance->hazardColider) Swarm();

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Routine.h"

#include <cstdint>

namespace dv {
class Animator;
class AudioSource;
class CapsuleCollider;
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace dv

class AudioManager;
class GameManager;

class PlayerController : public dv::Component {
public:
    // The live runner of the run scene (the newest wins); null once destroyed.
    static dv::Ref<PlayerController> instance;

    // Lane positions along x, in world units.
    static constexpr float RIGHT_LANE_X = 0.0f;
    static constexpr float LEFT_LANE_X = -3.5f;

    dv::Ref<GameManager> theGM;
    dv::Ref<dv::Rigidbody> theRB;
    dv::Ref<dv::Animator> anim;
    dv::Ref<dv::CapsuleCollider> capsuleCollider;
    float slideDuration = 0.0f;
    float jumpForce = 0.0f;
    float forceJump = 0.0f;
    dv::Ref<dv::Transform> molderHolder;
    dv::Ref<dv::Transform> characterHolder;
    uint32_t whatIsGround = 0;
    bool onGround = false;
    bool isSliding = false;
    dv::Vector3 startPos{0.0f};
    dv::Quaternion startRotaion = dv::QuaternionIdentity();
    float invincibleTime = 0.0f;
    float invincibleTimer = 0.0f;
    dv::Ref<AudioManager> theAM;
    bool hazardColider = false;
    dv::Prefab coinVFX, bigCoinVFX, infectedVFX, bloodVFX, spillBloodVFX, zombieSpillVFX, zombieBloodVFX;
    dv::Ref<dv::GameObject> smokeVFX;
    dv::Ref<dv::ParticleSystem> reviveVFX, jumpWaveVFX;
    dv::Ref<dv::AudioSource> reviveSound;
    bool onRightLane = true;
    float switchLaneSpeed = 0.0f;
    bool canSwipe = true;

    ~PlayerController() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(dv::Collider& other) override;

    void OnSwipeUp();
    void OnSwipeDown();
    void OnSwipeLeft();
    void OnSwipeRight();
    void OnSingleTap();
    void OnDoubleTap();

    void StartSliding();
    void StopSliding();
    void ResetPlayer();
    dv::Routine SetReviveEffect();
    void PlayerCought();

private:
    void RandomJumpAnimation();
    void PlaySwipeShuffle();
    void ReaimCamera();
};
