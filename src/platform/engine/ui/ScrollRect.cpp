#include "platform/engine/ui/ScrollRect.h"

#include "platform/engine/Transform.h"
#include "platform/engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace dv::ui {
namespace {

// Below this many pixels of hidden content the view counts as showing everything.
constexpr float SCROLL_FIT_SLACK = 0.5f;

Rect ViewRect(const ScrollRect& s) {
    if (RectTransform* v = s.viewport.get()) return v->WorldRect();
    return PlacementOf(s.transform()).rect;
}

float MinOf(const Rect& r, int axis) { return axis == 0 ? r.x : r.y; }
float SizeOf(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }

}  // namespace

float ScrollRect::Normalized(int axis) const {
    RectTransform* c = content.get();
    // Vertically "everything shown" reads as the top, horizontally as the left edge.
    const float fits = axis == 1 ? 1.0f : 0.0f;
    if (!c) return fits;
    const Rect view = ViewRect(*this), box = c->WorldRect();
    const float hidden = SizeOf(box, axis) - SizeOf(view, axis);
    if (hidden <= SCROLL_FIT_SLACK) return fits;
    return std::clamp((MinOf(view, axis) - MinOf(box, axis)) / hidden, 0.0f, 1.0f);
}

void ScrollRect::SetNormalized(int axis, float value) {
    RectTransform* c = content.get();
    if (!c || std::isnan(value)) return;
    const Rect view = ViewRect(*this), box = c->WorldRect();
    const float hidden = SizeOf(box, axis) - SizeOf(view, axis);
    if (hidden <= SCROLL_FIT_SLACK) return;
    const float want = MinOf(view, axis) - std::clamp(value, 0.0f, 1.0f) * hidden;
    const float k = c->ParentPixelScale()[axis];
    if (k == 0.0f) return;
    const float before = Normalized(axis);
    c->anchoredPosition[axis] += (want - MinOf(box, axis)) / k;
    if (Normalized(axis) != before) onValueChanged.Invoke(normalizedPosition());
}

float ScrollRect::verticalNormalizedPosition() const { return Normalized(1); }
float ScrollRect::horizontalNormalizedPosition() const { return Normalized(0); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalized(1, value); }

void ScrollRect::MoveContent(Vector2 pixels) {
    RectTransform* c = content.get();
    if (!c) return;
    const Rect view = ViewRect(*this);
    const Vector2 k = c->ParentPixelScale();
    bool moved = false;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical) || pixels[axis] == 0.0f || k[axis] == 0.0f) continue;
        const Rect box = c->WorldRect();
        const float hidden = SizeOf(box, axis) - SizeOf(view, axis);
        if (hidden <= SCROLL_FIT_SLACK) continue;
        // The content's near edge stays between "far end shown" and "near end shown".
        const float lo = MinOf(view, axis) - hidden, hi = MinOf(view, axis);
        const float target = std::clamp(MinOf(box, axis) + pixels[axis], lo, hi);
        const float step = target - MinOf(box, axis);
        if (step == 0.0f) continue;
        c->anchoredPosition[axis] += step / k[axis];
        moved = true;
    }
    if (moved) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!isActiveAndEnabled()) return;
    MoveContent(e.delta);
}

void ScrollRect::OnScroll(const PointerEvent& e) {
    if (!isActiveAndEnabled() || !content) return;
    const Vector2 k = content->ParentPixelScale();
    // Scrolling up (positive) shows what is above: the content moves down.
    if (vertical)
        MoveContent({0.0f, -e.scroll * scrollSensitivity * k.y});
    else if (horizontal)
        MoveContent({-e.scroll * scrollSensitivity * k.x, 0.0f});
}

}  // namespace dv::ui
