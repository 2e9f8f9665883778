#pragma once
// Small movements that make the screens feel alive.
//
// FearBarLook shows the fear bar's warnings: it reads the bar's animator (booleans
// "LowHealth", "LowHealthPartTwo") and colours the fill calm green, pulsing orange or fast
// pulsing red, swelling the bar's frame with each pulse. The warnings follow game time, so a
// paused run holds them still.
//
//   auto* look = bar->AddComponent<content::FearBarLook>();
//   look->animator = barAnimator;  look->fill = fillImage;  look->frame = barBox;
//
// Pulse swells and shrinks its object gently (the tap-to-start prompt), on real time.
// CoinBurst, each time its object is switched on, sends its child pictures up from their
// places while they fade, then switches the object off again (the double-coins reward).

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <vector>

namespace dv {
class Animator;
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace dv

namespace content {

class FearBarLook : public dv::Component {
public:
    dv::Ref<dv::Animator> animator;
    dv::Ref<dv::ui::Image> fill;
    dv::Ref<dv::ui::RectTransform> frame;
    dv::Color calmColor{0.36f, 0.82f, 0.36f, 1.0f};
    dv::Color warnColor{1.0f, 0.62f, 0.12f, 1.0f};
    dv::Color dangerColor{0.95f, 0.2f, 0.22f, 1.0f};
    float warnPulsesPerSecond = 1.25f;
    float dangerPulsesPerSecond = 3.0f;

    enum class Level { Calm, Warn, Danger };
    // The warning the animator is showing now.
    Level level() const;

    void LateUpdate() override;

private:
    float phase_ = 0.0f;
};

class Pulse : public dv::Component {
public:
    float amount = 0.06f;  // fraction of the size added at the peak
    float pulsesPerSecond = 1.1f;

    void LateUpdate() override;
};

class CoinBurst : public dv::Component {
public:
    float seconds = 1.2f;
    float rise = 220.0f;  // canvas units

    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Piece {
        dv::Ref<dv::ui::RectTransform> box;
        dv::Ref<dv::ui::Image> image;
        dv::Vector2 rest{0.0f};
        float delay = 0.0f;
    };
    std::vector<Piece> pieces_;
    float age_ = 0.0f;
};

}  // namespace content
