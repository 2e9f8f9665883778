#pragma once
// FocusRingDrawer: draws the keyboard and gamepad focus (ui::EventSystem::selected(), while
// focusVisible()) as a rounded ring around the focused selectable, in the look of
// ui::focusRing(): a ring with a dark rim for contrast on light and dark screens, a soft glow
// that breathes, and a short glide when the focus moves. The UI drawer calls it at the place in
// the draw order just before the focused selectable: it lies on what is behind the button, the
// button's own badges lie on it, and windows drawn later cover it. Its two textures are drawn
// once per size and kept.

#include "platform/engine/Math.h"
#include "platform/render/PixelRect.h"

#include <memory>

namespace dv {

class Canvas;
class Texture;

namespace ui {
class Selectable;
struct SelectableItem;
}  // namespace ui

class FocusRingDrawer {
public:
    FocusRingDrawer();
    ~FocusRingDrawer();

    // The draw-list index before which the ring goes this frame, or -1 for no ring. Also notes
    // where the ring is headed.
    long Prepare(double now, float screenHeight);
    void Draw(Canvas& canvas, double now);

private:
    struct Shape {
        float radius = 0.0f, thickness = 0.0f, glow = 0.0f;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    void MakeTextures(const Shape& shape);

    Shape shape_;
    int border_ = 0;      // the textures' 9-slice border, in pixels
    float inset_ = 0.0f;  // from a texture's edge to the ring's centre line
    std::unique_ptr<Texture> ring_, glow_;
    const ui::Selectable* target_ = nullptr;
    PixelRect from_, to_, shown_;
    PixelRect clip_;
    bool clipped_ = false;
    double movedAt_ = -1.0;
    bool wasVisible_ = false;
};

}  // namespace dv
