#include "run/FearSystem.h"

#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/Slider.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"

dv::Ref<FearSystem> FearSystem::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics fearSystemStatics([] { FearSystem::instance = nullptr; });
}  // namespace

FearSystem::~FearSystem() = default;

void FearSystem::Awake() {
    if (!instance) instance = this;
}

void FearSystem::Start() {
    if (fearBar) fearBar->SetRange(minValue, maxValue);
    lerpDecrease = BarValue();
    timer = FIRST_DRAIN_DELAY;
}

void FearSystem::Update() { FearProgress(); }

void FearSystem::FearProgress() {
    // The controller's own flag, not the class-wide copy: a hit earlier in this frame stops the bar.
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->canMove) return;
    const float dt = dv::Time::deltaTime();

    timer -= dt;
    if (timer <= 0.0f) {
        timer = timerDuration / gm->targetSpeedMultiplier;
        lerpDecrease = BarValue() - decreaseAmount;
    }

    SetBarValue(dv::Mathf::Lerp(BarValue(), lerpDecrease, lerpSpeed * dt));
    const float value = BarValue();

    if (value <= 0.0f) {
        if (PlayerController* runner = PlayerController::instance) runner->PlayerCought();
        if (notifyAnim) notifyAnim->Play("Fear Notify idle");
    }

    if (anim) anim->SetBool("LowHealth", value <= LOW_HEALTH);
    if (value <= LOW_HEALTH_PART_TWO) {
        if (anim) anim->SetBool("LowHealthPartTwo", true);
        if (notifyAnim) notifyAnim->SetTrigger("Appear");
    } else if (anim) {
        anim->SetBool("LowHealthPartTwo", false);
    }
}

void FearSystem::IncreaseFearValue() {
    // From the shown value, so a drain step still easing in is replaced.
    lerpDecrease = BarValue() + increaseAmount;
}

void FearSystem::RevivePlayer() {
    SetBarValue(0.5f * maxValue);
    lerpDecrease = BarValue();
}

void FearSystem::SetFullBar() {
    SetBarValue(maxValue);
    lerpDecrease = BarValue();
}

void FearSystem::SetEmptyBar() {
    SetBarValue(TUTORIAL_LOW_VALUE);
    lerpDecrease = BarValue();
}

float FearSystem::BarValue() const { return fearBar ? fearBar->value() : 0.0f; }

void FearSystem::SetBarValue(float value) {
    if (fearBar) fearBar->SetValue(value);
}
