#include "content/ui/ScreenMotion.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content {

namespace {

dv::Color Lerp(dv::Color a, dv::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

FearBarLook::Level FearBarLook::level() const {
    const dv::Animator* a = animator.get();
    if (!a) return Level::Calm;
    const std::string& state = a->currentStateName();
    if (state == "LowHealthPartTwo") return Level::Danger;
    if (state == "LowHealth") return Level::Warn;
    return Level::Calm;
}

void FearBarLook::LateUpdate() {
    const Level now = level();
    const float rate = now == Level::Danger ? dangerPulsesPerSecond : now == Level::Warn ? warnPulsesPerSecond : 0.0f;
    if (rate > 0.0f)
        phase_ = std::fmod(phase_ + dv::Time::deltaTime() * rate, 1.0f);
    else
        phase_ = 0.0f;
    // 0 ... 1 ... 0 once per pulse.
    const float wave = 0.5f - 0.5f * std::cos(phase_ * 2.0f * std::numbers::pi_v<float>);
    if (dv::ui::Image* f = fill.get()) {
        const dv::Color base = now == Level::Danger ? dangerColor : now == Level::Warn ? warnColor : calmColor;
        // The fill throbs darker and back, keeping its hue (towards white it would turn pink).
        f->color = rate > 0.0f ? Lerp(base, {base.r * 0.55f, base.g * 0.55f, base.b * 0.55f, base.a}, wave) : base;
    }
    if (dv::ui::RectTransform* box = frame.get()) {
        const float swell = now == Level::Danger ? 0.08f : now == Level::Warn ? 0.04f : 0.0f;
        const float s = 1.0f + swell * wave;
        box->transform()->SetLocalScale({s, s, 1.0f});
    }
}

void Pulse::LateUpdate() {
    const float t = float(dv::Time::unscaledTime()) * pulsesPerSecond;
    const float s = 1.0f + amount * (0.5f + 0.5f * std::sin(t * 2.0f * std::numbers::pi_v<float>));
    transform()->SetLocalScale({s, s, 1.0f});
}

void CoinBurst::OnEnable() {
    if (pieces_.empty()) {
        const auto& kids = transform()->children();
        for (size_t i = 0; i < kids.size(); ++i) {
            Piece p;
            p.box = kids[i]->gameObject()->GetComponent<dv::ui::RectTransform>();
            p.image = kids[i]->gameObject()->GetComponent<dv::ui::Image>();
            if (p.box) p.rest = p.box->anchoredPosition;
            p.delay = 0.08f * float(i);
            pieces_.push_back(p);
        }
    }
    age_ = 0.0f;
    LateUpdate();
}

void CoinBurst::LateUpdate() {
    age_ += dv::Time::deltaTime();
    bool done = true;
    for (Piece& p : pieces_) {
        const float t = std::clamp((age_ - p.delay) / std::max(0.01f, seconds), 0.0f, 1.0f);
        if (t < 1.0f) done = false;
        const float ease = 1.0f - (1.0f - t) * (1.0f - t);
        if (dv::ui::RectTransform* box = p.box.get()) box->anchoredPosition = p.rest + dv::Vector2{0.0f, rise * ease};
        if (dv::ui::Image* image = p.image.get()) image->color.a = t <= 0.0f ? 0.0f : 1.0f - t * t;
    }
    if (done) gameObject()->SetActive(false);
}

}  // namespace content
