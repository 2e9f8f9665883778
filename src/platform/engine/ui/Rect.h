#pragma once
// ui::Rect: an axis-aligned rectangle in screen pixels with the origin at the lower-left
// corner of the screen and y upwards, the same frame as dv::Input::primaryPosition(). Widget
// layout, hit testing and the draw list all speak it; a drawer that works from the top-left
// corner (y downwards) converts with FlippedY(screenHeight).
//
//   dv::ui::Rect r = button->rectTransform()->WorldRect();
//   if (r.Contains(dv::Input::primaryPosition())) ...
//   dv::ui::Rect topDown = r.FlippedY(static_cast<float>(dv::Screen::height()));

#include "platform/engine/Math.h"

#include <algorithm>

namespace dv::ui {

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Empty() const { return width <= 0.0f || height <= 0.0f; }
    // Half-open on the far edges, so two touching rectangles never both contain a point.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    Rect Intersect(const Rect& o) const {
        const float l = std::max(x, o.x), b = std::max(y, o.y);
        const float r = std::min(xMax(), o.xMax()), t = std::min(yMax(), o.yMax());
        return {l, b, std::max(0.0f, r - l), std::max(0.0f, t - b)};
    }
    // The same rectangle measured from the top edge, y downwards (the renderer's frame).
    Rect FlippedY(float screenHeight) const { return {x, screenHeight - y - height, width, height}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace dv::ui
