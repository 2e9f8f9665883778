#pragma once
// ui::Slider: a value between minValue and maxValue, always kept inside that range (and a
// whole number when wholeNumbers is set) whatever is assigned; the bounds may be given in
// either order and a non-number is ignored. SetValue raises onValueChanged when the value
// changes; SetValueWithoutNotify does not. Pressing or dragging on the slider sets the value
// from the pointer along `direction`. fillRect and handleRect, when set, are moved to show
// the value (their anchors), so a drawer only draws their images.
//
//   fearBar->SetRange(0, 100);
//   fearBar->SetValue(fearBar->value() + increaseAmount);   // never above 100
//   slider->onValueChanged.AddListener(options, &ToggleOptions::SetVolume);
//
// Focused by the keys, the arrows along its direction step the value by a tenth of the range
// (one, for whole numbers over a range of at most ten); the other two move the focus.

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Selectable.h"

#include <cstdint>

namespace dv::ui {

class RectTransform;

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    Event<float> onValueChanged;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    float value() const { return value_; }
    // 0 at minValue, 1 at maxValue (0 when the range is empty).
    float normalizedValue() const;

    // Changing the bounds or wholeNumbers re-fits the value (raising onValueChanged if it moves).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetRange(float min, float max);
    void SetWholeNumbers(bool on);
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float n);

    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEnable() override;
    bool OnMove(MoveDirection d) override;

    // The value assignment would store: inside the range, rounded when whole numbers.
    float Fit(float v) const;

private:
    void Apply(float v, bool notify);
    void SetFromPointer(Vector2 position);
    void UpdateVisuals();
    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace dv::ui
