#include "platform/engine/ui/Slider.h"

#include "platform/engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace dv::ui {

float Slider::Fit(float v) const {
    if (std::isnan(v)) return value_;
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    if (wholeNumbers_) {
        const float wlo = std::ceil(lo), whi = std::floor(hi);
        // A range with no whole number in it keeps the plain clamp: inside the range comes first.
        if (wlo <= whi) return std::clamp(std::round(v), wlo, whi);
    }
    return std::clamp(v, lo, hi);
}

float Slider::normalizedValue() const {
    const float span = maxValue_ - minValue_;
    if (std::fabs(span) < 1e-12f) return 0.0f;
    return std::clamp((value_ - minValue_) / span, 0.0f, 1.0f);
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) return;
    minValue_ = v;
    Apply(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) return;
    maxValue_ = v;
    Apply(value_, true);
}

void Slider::SetRange(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) return;
    minValue_ = min;
    maxValue_ = max;
    Apply(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Apply(value_, true);
}

bool Slider::OnMove(MoveDirection d) {
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool along = horizontal ? d == MoveDirection::Left || d == MoveDirection::Right
                                  : d == MoveDirection::Up || d == MoveDirection::Down;
    if (!along) return false;
    const bool towardsEnd = d == MoveDirection::Right || d == MoveDirection::Up;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float span = std::fabs(maxValue_ - minValue_);
    float step = span / 10.0f;
    if (wholeNumbers_) step = std::max(1.0f, std::round(step));
    // Towards the end the slider's direction points at, which is maxValue's end.
    const float sign = (towardsEnd != reversed) == (maxValue_ >= minValue_) ? 1.0f : -1.0f;
    SetValue(value_ + sign * step);
    return true;
}

void Slider::SetValue(float v) { Apply(v, true); }
void Slider::SetValueWithoutNotify(float v) { Apply(v, false); }

void Slider::SetNormalizedValue(float n) {
    if (std::isnan(n)) return;
    Apply(minValue_ + (maxValue_ - minValue_) * std::clamp(n, 0.0f, 1.0f), true);
}

void Slider::Apply(float v, bool notify) {
    const float fitted = Fit(v);
    const bool changed = fitted != value_;
    value_ = fitted;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::OnEnable() { UpdateVisuals(); }

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (interactable) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (interactable) SetFromPointer(e.position);
}

void Slider::SetFromPointer(Vector2 position) {
    const Rect r = PlacementOf(transform()).rect;
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const float length = horizontal ? r.width : r.height;
    if (length <= 0.0f) return;
    float n = horizontal ? (position.x - r.x) / length : (position.y - r.y) / length;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1.0f - n;
    SetNormalizedValue(std::clamp(n, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        switch (direction) {
            case SliderDirection::LeftToRight: fill->SetAnchors({0, 0}, {n, 1}); break;
            case SliderDirection::RightToLeft: fill->SetAnchors({1 - n, 0}, {1, 1}); break;
            case SliderDirection::BottomToTop: fill->SetAnchors({0, 0}, {1, n}); break;
            case SliderDirection::TopToBottom: fill->SetAnchors({0, 1 - n}, {1, 1}); break;
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        switch (direction) {
            case SliderDirection::LeftToRight: handle->SetAnchors({n, 0}, {n, 1}); break;
            case SliderDirection::RightToLeft: handle->SetAnchors({1 - n, 0}, {1 - n, 1}); break;
            case SliderDirection::BottomToTop: handle->SetAnchors({0, n}, {1, n}); break;
            case SliderDirection::TopToBottom: handle->SetAnchors({0, 1 - n}, {1, 1 - n}); break;
        }
    }
}

}  // namespace dv::ui
