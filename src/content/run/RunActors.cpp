// The run scene's actors: the runner with his models and effects, the horde, the follow
// camera and the light, and the sounds.
#include "content/anim/Controllers.h"
#include "content/build/SceneBlocks.h"
#include "content/build/SessionObjects.h"
#include "content/models/FigureModels.h"
#include "content/presentation/KeepInFrame.h"
#include "content/run/RunSceneBuild.h"
#include "content/sound/SoundBank.h"

#include "audio/AudioManager.h"
#include "audio/SoundArray.h"
#include "camera/CameraFollow.h"
#include "camera/SetDancing.h"
#include "chase/ChasePlayer.h"
#include "chase/ChaseStrafer.h"
#include "chase/ChasingManager.h"
#include "frontend/Character.h"
#include "platform/engine/Core.h"
#include "platform/engine/VirtualCamera.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/SceneLighting.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"

namespace content {

using dv::GameObject;
using dv::Vector3;

namespace {

// The runner's trigger capsule: 1.8 tall, feet at the body's origin.
constexpr float RUNNER_RADIUS = 0.3f;
constexpr float RUNNER_HEIGHT = 1.8f;
constexpr float RUNNER_CENTER_Y = 0.9f;

// The follow camera: how fast its target closes on the runner's lane and height (share of the
// gap per second), and the band of the screen his head and feet stay within (-1 the bottom
// edge, 1 the top). The HUD's top band ends above the head's limit at every window shape.
constexpr float CAMERA_SMOOTH_SPEED = 2.5f;
constexpr float CAMERA_HEAD_LIMIT = 0.34f;
constexpr float CAMERA_FEET_LIMIT = -0.85f;

dv::ParticleSystem* Effect(GameObject& parent, const std::string& name, Vector3 at, bool loop) {
    GameObject* go = Child(name, parent, at);
    auto* ps = go->AddComponent<dv::ParticleSystem>();
    ps->looping = loop;
    ps->playOnAwake = loop;
    ps->simulationSpace = dv::ParticleSimulationSpace::WORLD;
    return ps;
}

dv::AudioSource* Source(GameObject& holder, const SoundBank::Clip& clip, const char* group, bool loop = false) {
    auto* s = holder.AddComponent<dv::AudioSource>();
    s->clip = clip;
    s->loop = loop;
    s->outputAudioMixerGroup = SessionMixer()->FindGroup(group);
    return s;
}

}  // namespace

void BuildAudio(RunSceneBuild& b) {
    SoundBank& bank = SoundBank::Get();
    GameObject* root = GameObject::Create("Audio");
    auto* am = root->AddComponent<AudioManager>();
    am->audioMixer = SessionMixer();
    GameObject* music = Child("Music", *root);
    am->gameMusic = Source(*music, bank.RunMusic(), "Music", true);
    am->gameMusic->playOnAwake = true;
    am->gameOverMusic = Source(*Child("Game over music", *root), bank.GameOverMusic(), "Music", true);
    GameObject* sfx = Child("Effects", *root);
    am->sfxCoin = Source(*Child("Coin", *sfx), bank.coin, "SFX");
    am->sfxChestCoin = Source(*Child("Big coin", *sfx), bank.bigCoin, "SFX");
    am->sfxJump = Source(*Child("Jump", *sfx), bank.jump, "SFX");
    am->sfxHit = Source(*Child("Hit", *sfx), bank.hit, "SFX");
    am->sfxInfected = Source(*Child("Infected", *sfx), bank.infected[0], "SFX");
    am->sfxSwipe = Source(*Child("Swipe", *sfx), bank.swipes[0], "SFX");
    am->sfxEat = Source(*Child("Eaten", *sfx), bank.eaten, "SFX");
    am->sfxNumberCount = Source(*Child("Count", *sfx), bank.countUp, "SFX");
    am->sfxPrize = Source(*Child("Prize", *sfx), bank.prize, "SFX");
    auto shuffle = [&](const char* name, std::vector<SoundBank::Clip> clips) {
        GameObject* go = Child(name, *sfx);
        auto* array = go->AddComponent<SoundArray>();
        array->source = Source(*go, nullptr, "SFX");
        array->clips = std::move(clips);
        return array;
    };
    am->shuffleSwipe = shuffle("Swipe shuffle", bank.swipes);
    am->shuffleSlide = shuffle("Slide shuffle", {bank.swipes.back()});
    b.audio = am;
    b.gm->theAM = am;
}

void BuildRunner(RunSceneBuild& b) {
    const RunTemplates& t = b.templates;
    GameObject* r = GameObject::Create("Runner");
    r->tag = "Player";
    r->transform()->SetPosition({PlayerController::RIGHT_LANE_X, 0.05f, 0.0f});
    auto* body = r->AddComponent<dv::Rigidbody>();
    body->mass = 70.0f;
    body->constraints = dv::RigidbodyConstraints::FREEZE_ROTATION;
    // He stands on a small solid ball at his feet, and meets things with his trigger capsule
    // (the one a slide shrinks). A full-height solid body would meet overhead gates too: the
    // physics reports a trigger against any collider of a body, so sliding could never pass.
    auto* feet = r->AddComponent<dv::SphereCollider>();
    feet->SetRadius(RUNNER_RADIUS);
    feet->SetCenter({0.0f, RUNNER_RADIUS, 0.0f});
    auto* trigger = r->AddComponent<dv::CapsuleCollider>();
    trigger->SetRadius(RUNNER_RADIUS);
    trigger->SetHeight(RUNNER_HEIGHT);
    trigger->SetCenter({0.0f, RUNNER_CENTER_Y, 0.0f});
    trigger->SetTrigger(true);
    auto* anim = r->AddComponent<dv::Animator>();
    anim->SetController(Controllers::Runner());

    auto* runner = r->AddComponent<PlayerController>();
    b.settings.run.player.ApplyTo(*runner);
    runner->theGM = b.gm;
    runner->theRB = body;
    runner->anim = anim;
    runner->capsuleCollider = trigger;
    runner->theAM = b.audio;
    runner->molderHolder = Child("Model holder", *r)->transform();
    GameObject* holder = Child("Character holder", *r);
    runner->characterHolder = holder->transform();

    // The default model stands in the holder until the selected character replaces it.
    const FigureLook defaultLook = FigureModels::Runner(0);
    Figure model = AddFigure(*holder, defaultLook, nullptr, defaultLook.name);
    model.model->AddComponent<Character>()->CharName = defaultLook.name;
    b.gm->defualtChar = model.model;
    b.gm->modles = t.characters;
    // Each selectable model labels the death screen with its name when it is placed.
    for (dv::Prefab& p : b.gm->modles) {
        const std::string name = p.name();
        const auto build = p.def()->build;
        p = dv::Prefab(name, [name, build](GameObject& root) {
            build(root);
            root.AddComponent<Character>()->CharName = name;
        });
    }

    runner->coinVFX = t.coinVFX;
    runner->bigCoinVFX = t.bigCoinVFX;
    runner->infectedVFX = t.infectedVFX;
    runner->bloodVFX = t.bloodVFX;
    runner->spillBloodVFX = t.spillBloodVFX;
    runner->zombieSpillVFX = t.zombieSpillVFX;
    runner->zombieBloodVFX = t.zombieBloodVFX;

    // Slide dust: shown while sliding.
    dv::ParticleSystem* dust = Effect(*r, "Slide dust", {0, 0.1f, -0.3f}, true);
    dust->rateOverTime = 40.0f;
    dust->startLifetime = {0.3f, 0.6f};
    dust->startSpeed = {0.5f, 1.5f};
    dust->startSize = {0.2f, 0.4f};
    dust->startColor = {0.85f, 0.78f, 0.65f, 0.8f};
    dust->colorOverLifetime = dv::Gradient::Linear({1, 1, 1, 1}, {1, 1, 1, 0});
    dust->shapeAngle = 60.0f;
    dust->shapeRadius = 0.3f;
    dust->gameObject()->SetActive(false);
    runner->smokeVFX = dust->gameObject();

    dv::ParticleSystem* glow = Effect(*r, "Revive glow", {0, 0.2f, 0}, false);
    glow->duration = 0.5f;
    glow->rateOverTime = 60.0f;
    glow->startLifetime = {0.6f, 1.0f};
    glow->startSpeed = {1.0f, 2.5f};
    glow->startSize = {0.15f, 0.3f};
    glow->startColor = {0.6f, 0.9f, 1.0f, 1.0f};
    glow->colorOverLifetime = dv::Gradient::Linear({1, 1, 1, 1}, {1, 1, 1, 0});
    glow->gravityModifier = -0.3f;
    glow->shapeAngle = 20.0f;
    glow->gameObject()->AddComponent<dv::ParticleRenderer>()->blend = dv::ParticleBlend::Additive;
    runner->reviveVFX = glow;

    dv::ParticleSystem* wave = Effect(*r, "Jump wave", {0, 0.05f, 0}, false);
    wave->duration = 0.1f;
    wave->rateOverTime = 0.0f;
    wave->bursts = {{.time = 0.0f, .count = 24}};
    wave->startLifetime = {0.3f, 0.45f};
    wave->startSpeed = {3.0f, 4.0f};
    wave->startSize = {0.12f, 0.2f};
    wave->startColor = {1.0f, 1.0f, 1.0f, 0.9f};
    wave->colorOverLifetime = dv::Gradient::Linear({1, 1, 1, 1}, {1, 1, 1, 0});
    wave->shapeAngle = 88.0f;
    wave->shapeRadius = 0.2f;
    runner->jumpWaveVFX = wave;
    runner->reviveSound = Source(*r, SoundBank::Get().prize, "SFX");

    b.runner = runner;
    b.gm->thePlayer = runner;
}

void BuildHorde(RunSceneBuild& b) {
    const WorldSettings& w = b.settings.world;
    GameObject* anchor = GameObject::Create("Horde");
    // Out of sight behind the camera while the fear bar is full; it closes in as fear drops.
    anchor->transform()->SetPosition({-1.75f, 0.0f, -6.0f});
    auto* chase = anchor->AddComponent<ChasingManager>();
    chase->theGM = b.gm;
    chase->speed = w.chaseSpeed;
    auto* groans = anchor->AddComponent<SoundArray>();
    groans->source = Source(*anchor, nullptr, "SFX");
    groans->clips = SoundBank::Get().groans;
    chase->soundArray = groans;

    // Eight zombies in three ragged rows behind the anchor, across both lanes.
    const Vector3 places[] = {{-1.4f, 0, -1.5f}, {1.6f, 0, -1.8f},  {0.1f, 0, -2.6f}, {-2.6f, 0, -3.2f},
                              {2.5f, 0, -3.4f},  {-1.0f, 0, -4.3f}, {1.1f, 0, -4.6f}, {3.4f, 0, -5.4f}};
    int i = 0;
    for (const Vector3& at : places) {
        GameObject* z = Child("Zombie " + std::to_string(i), *anchor, at);
        auto* follow = z->AddComponent<ChasePlayer>();
        follow->speed = 3.0f;
        follow->distance = 1.6f;
        Figure figure = AddFigure(*z, FigureModels::Zombie(i), Controllers::Zombie());
        auto* driver = z->AddComponent<ChaseStrafer>();
        driver->m_animator = figure.animator;
        // The formation keeps each zombie's place; the driver only animates the chase. A
        // physical push on top would carry the horde off ahead of the runner.
        driver->m_moveSpeed = 0.0f;
        ++i;
    }
}

void BuildCameraAndLight(RunSceneBuild& b) {
    GameObject* sun = GameObject::Create("Sun");
    auto* look = sun->AddComponent<dv::SceneLighting>();
    look->fogStart = 70.0f;
    look->fogEnd = 175.0f;

    // The follow target eases to the runner's lane and height (quickly enough to climb onto a
    // roof with him); the camera rides behind it. Its follow step runs before the rig's, so the
    // rig follows this frame's target.
    GameObject* target = GameObject::Create("Camera target");
    target->transform()->SetPosition({CameraFollow::RIGHT_LANE_GOAL_X, CameraFollow::GROUND_HEIGHT, 0.0f});
    auto* follow = target->AddComponent<CameraFollow>();
    follow->target = target->transform();
    follow->smoothSpeed = CAMERA_SMOOTH_SPEED;
    GameObject* eye = GameObject::Create("Main Camera");
    auto* cam = eye->AddComponent<dv::Camera>();
    cam->fieldOfView = 58.0f;
    // A tall window keeps both lanes in view at the runner's depth; the vertical angle widens.
    cam->minHorizontalFieldOfView = 56.0f;
    cam->farClip = 260.0f;
    auto* rig = eye->AddComponent<dv::VirtualCamera>();
    rig->follow = target->transform();
    rig->offset = {0.0f, 4.1f, -7.4f};
    rig->lookOffset = {0.0f, 0.8f, 10.0f};
    rig->damping = 8.0f;
    follow->cameraV = rig;
    // Whatever the lag, the runner stays in the picture and under the HUD's top band: on a
    // roof, at the top of a jump from one, and dropping in after a revive.
    auto* keep = eye->AddComponent<KeepInFrame>();
    keep->target = b.runner ? b.runner->transform() : nullptr;
    keep->height = RUNNER_HEIGHT;
    keep->top = CAMERA_HEAD_LIMIT;
    keep->bottom = CAMERA_FEET_LIMIT;
    b.camera = eye;

    // The results screen's portrait: the chosen character stands at the left of the view,
    // shown only with the results, doing his gestures.
    GameObject* portrait = Child("Portrait", *eye, {-2.9f, -1.6f, 6.0f});
    portrait->transform()->SetLocalEulerAngles({0.0f, 160.0f, 0.0f});
    auto* showcase = portrait->AddComponent<dv::Animator>();
    showcase->SetController(Controllers::Showcase());
    portrait->AddComponent<SetDancing>();
    portrait->SetActive(false);
    b.gm->renderCharacterLocation = portrait->transform();
    b.gm->renderScreenObject = portrait;
    b.portraitSpot = portrait->transform();
}

}  // namespace content
