#pragma once
// FearSystem: the run's fear bar. While the run moves the bar drains in steps, more often as
// the run's speed target rises, and eases towards each new target; every bumped infected
// person refills it; at 0 the horde catches the runner. Values at or below 55 and 30 drive
// the bar's two warnings. The horde (ChasingManager) reads `fearBar`'s value every frame.
//
//   auto* fear = go->AddComponent<FearSystem>();
//   fear->fearBar = bar;  fear->anim = barAnimator;  fear->notifyAnim = bannerAnimator;
//   ApplyFearSettings(*fear, settings);   // the scene's values, and the bar's range
//   if (FearSystem::instance) FearSystem::instance->IncreaseFearValue();
//
// The warning thresholds (55, 30), the catch (0) and the tutorial's low value (25) are bar
// values, independent of the bar's range.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv {
class Animator;
namespace ui {
class Slider;
}  // namespace ui
}  // namespace dv

class FearSystem : public dv::Component {
public:
    // The first live fear bar of the scene; null once destroyed.
    static dv::Ref<FearSystem> instance;

    static constexpr float LOW_HEALTH = 55.0f;
    static constexpr float LOW_HEALTH_PART_TWO = 30.0f;
    static constexpr float TUTORIAL_LOW_VALUE = 25.0f;
    // Seconds of movement before the first drain step.
    static constexpr float FIRST_DRAIN_DELAY = 10.0f;

    dv::Ref<dv::ui::Slider> fearBar;
    float timerDuration = 0.0f;
    float decreaseAmount = 0.0f;
    float increaseAmount = 0.0f;
    float timer = 0.0f;
    float lerpDecrease = 0.0f;
    float lerpSpeed = 1.0f;
    float maxValue = 0.0f, minValue = 0.0f;
    dv::Ref<dv::Animator> anim;
    dv::Ref<dv::Animator> notifyAnim;

    ~FearSystem() override;

    void Awake() override;
    void Start() override;
    void Update() override;

    void FearProgress();
    void IncreaseFearValue();
    void RevivePlayer();
    void SetFullBar();
    void SetEmptyBar();

private:
    float BarValue() const;
    void SetBarValue(float value);
};
