#pragma once
// ui::ScrollRect: a scroll view. `content` (a child rectangle, usually taller than the view)
// moves inside `viewport` (the scroll rect's own rectangle when null; put a RectMask on the
// viewport to clip the content). verticalNormalizedPosition is 1 with the content's top at the
// viewport's top and 0 with its bottom at the viewport's bottom; content that fits reads 1.
// Dragging moves the content with the pointer, the wheel moves it scrollSensitivity canvas
// units per notch (scrolling up shows what is above), both kept inside the content. A drag
// that starts on a button inside the view scrolls the view and does not click the button.
//
//   scroll->content = listRoot;                   // RectTransform of the items' parent
//   scroll->SetVerticalNormalizedPosition(1.0f);  // back to the top

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/PointerHandler.h"

namespace dv::ui {

class RectTransform;

class ScrollRect : public PointerHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool vertical = true;
    bool horizontal = false;
    float scrollSensitivity = 40.0f;
    // Raised with the normalised position when the content moves.
    Event<Vector2> onValueChanged;

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition() const;
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

    bool HandlesDrag() const override { return true; }
    bool HandlesScroll() const override { return true; }
    void OnDrag(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e) override;

private:
    // Moves the content by screen pixels and keeps it inside its bounds.
    void MoveContent(Vector2 pixels);
    void SetNormalized(int axis, float value);
    float Normalized(int axis) const;
};

}  // namespace dv::ui
