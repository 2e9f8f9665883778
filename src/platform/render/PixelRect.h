#pragma once
// PixelRect: an axis-aligned rectangle in pixels, x to the right and y downwards from the
// top-left corner of the screen (or of a texture). The unit of all 2D drawing.
//
//   dv::PixelRect button{20, 20, 200, 60};
//   if (button.Contains(pointer)) Press();

#include "platform/engine/Math.h"

#include <algorithm>

namespace dv {

struct PixelRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    bool Empty() const { return width <= 0.0f || height <= 0.0f; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < Right() && p.y < Bottom(); }
    PixelRect Intersect(const PixelRect& o) const {
        float left = std::max(x, o.x), top = std::max(y, o.y);
        float right = std::min(Right(), o.Right()), bottom = std::min(Bottom(), o.Bottom());
        return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace dv
