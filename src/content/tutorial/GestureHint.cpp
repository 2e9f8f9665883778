#include "content/tutorial/GestureHint.h"

#include "platform/engine/Time.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

dv::Vector2 Along(dv::SwipeDirection d) {
    switch (d) {
        case dv::SwipeDirection::Up: return {0.0f, 1.0f};
        case dv::SwipeDirection::Down: return {0.0f, -1.0f};
        case dv::SwipeDirection::Left: return {-1.0f, 0.0f};
        case dv::SwipeDirection::Right: return {1.0f, 0.0f};
    }
    return {0.0f, 0.0f};
}

// Quick at first, easing into the end, as a finger flicks.
float Ease(float t) { return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t); }

}  // namespace

void GestureHint::OnEnable() { age_ = 0.0f; }

void GestureHint::LateUpdate() {
    age_ += dv::Time::unscaledDeltaTime();
    const float cycle = strokeSeconds + restSeconds;
    const float t = cycle > 0.0f ? std::fmod(age_, cycle) : 0.0f;
    const float stroke = strokeSeconds > 0.0f ? std::clamp(t / strokeSeconds, 0.0f, 1.0f) : 1.0f;
    const dv::Vector2 dir = Along(direction);
    const dv::Vector2 start = -0.5f * travel * dir;
    // The hand shows during the stroke and fades over the rest.
    const float restFade = t > strokeSeconds && restSeconds > 0.0f ? (t - strokeSeconds) / restSeconds : 0.0f;
    const float handAlpha = std::clamp(1.0f - restFade * 1.6f, 0.0f, 1.0f);
    if (dv::ui::RectTransform* h = hand.get()) {
        h->anchoredPosition = start + travel * Ease(stroke) * dir;
        if (auto* image = h->gameObject()->GetComponent<dv::ui::Image>()) image->color.a = handAlpha;
    }
    for (size_t i = 0; i < trail.size(); ++i) {
        dv::ui::Image* dot = trail[i].get();
        if (!dot) continue;
        const float lag = 0.12f * float(i + 1);
        const float at = std::max(0.0f, stroke - lag);
        auto* box = dot->gameObject()->GetComponent<dv::ui::RectTransform>();
        if (box) box->anchoredPosition = start + travel * Ease(at) * dir;
        dot->color.a = stroke > lag ? handAlpha * (0.55f - 0.1f * float(i)) : 0.0f;
    }
}

}  // namespace content
