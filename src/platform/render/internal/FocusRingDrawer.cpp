#include "platform/render/internal/FocusRingDrawer.h"

#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/FocusScope.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Canvas.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace dv {
namespace {

constexpr double GLIDE_SECONDS = 0.14;
constexpr double BREATHS_PER_SECOND = 1.1;
constexpr float RIM = 1.5f;  // the dark edge on both sides of the ring, in pixels

PixelRect Grow(const PixelRect& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

PixelRect Blend(const PixelRect& a, const PixelRect& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.width + (b.width - a.width) * t,
            a.height + (b.height - a.height) * t};
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

FocusRingDrawer::FocusRingDrawer() = default;
FocusRingDrawer::~FocusRingDrawer() = default;

void FocusRingDrawer::MakeTextures(const Shape& shape) {
    shape_ = shape;
    const float half = shape.thickness * 0.5f;
    inset_ = shape.glow + half + RIM + 1.0f;
    border_ = static_cast<int>(std::ceil(inset_ + shape.radius)) + 1;
    const int n = 2 * border_ + 1;
    Bitmap ring(n, n), glow(n, n);
    const float centre = static_cast<float>(n) * 0.5f;
    const float box = centre - inset_ - shape.radius;  // half the straight part of the centre line
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Signed distance from the ring's centre line (a rounded square), outside positive.
            const float qx = std::fabs(static_cast<float>(x) + 0.5f - centre) - box;
            const float qy = std::fabs(static_cast<float>(y) + 0.5f - centre) - box;
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            const float d = outside + std::min(std::max(qx, qy), 0.0f) - shape.radius;
            const float core = std::clamp(half - std::fabs(d) + 0.5f, 0.0f, 1.0f);
            const float rim = std::clamp(half + RIM - std::fabs(d) + 0.5f, 0.0f, 1.0f) * 0.6f;
            const float a = core + (1.0f - core) * rim;
            // The core takes the ring's colour; the rim darkens it, for contrast on light screens.
            const float shade = a > 0.0f ? (core + (1.0f - core) * rim * 0.25f) / a : 1.0f;
            ring.SetPixel(x, y, {Byte(shade), Byte(shade), Byte(shade), Byte(a)});
            const float reach = shape.glow > 0.0f ? 1.0f - (d - half) / shape.glow : 0.0f;
            const float g = d > half && reach > 0.0f ? reach * reach : 0.0f;
            glow.SetPixel(x, y, {255, 255, 255, Byte(g)});
        }
    ring_ = Texture::FromImage(ring);
    glow_ = Texture::FromImage(glow);
}

long FocusRingDrawer::Prepare(double now, float screenHeight) {
    const ui::Selectable* selected = ui::EventSystem::selected();
    const ui::SelectableItem* item = nullptr;
    if (selected && ui::EventSystem::focusVisible())
        for (const ui::SelectableItem& it : ui::Canvas::Selectables())
            if (it.selectable == selected) {
                item = &it;
                break;
            }
    if (!item) {
        wasVisible_ = false;
        target_ = nullptr;
        return -1;
    }
    const ui::FocusRing& look = ui::focusRing();
    const float s = item->scale.y;
    const Shape shape{.radius = std::max(0.0f, (look.cornerRadius + look.gap + look.thickness * 0.5f) * s),
                      .thickness = std::max(1.0f, look.thickness * s),
                      .glow = std::max(0.0f, look.glow * s)};
    // Rebuilt only when the size changes by a quarter pixel or more.
    auto quarter = [](float v) { return std::round(v * 4.0f) / 4.0f; };
    const Shape rounded{quarter(shape.radius), quarter(shape.thickness), quarter(shape.glow)};
    if (!ring_ || !(rounded == shape_)) MakeTextures(rounded);

    const ui::Rect f = item->rect.FlippedY(screenHeight);
    // The ring's centre line, `gap` plus half the ring outside the selectable.
    const PixelRect to = Grow({f.x, f.y, f.width, f.height}, (look.gap + look.thickness * 0.5f) * s);
    if (selected != target_ || !wasVisible_) {
        from_ = wasVisible_ ? shown_ : to;
        movedAt_ = now;
    }
    to_ = to;
    target_ = selected;
    wasVisible_ = true;
    clipped_ = item->clipped;
    if (clipped_) {
        const ui::Rect c = item->clip.FlippedY(screenHeight);
        clip_ = {c.x, c.y, c.width, c.height};
    }
    return static_cast<long>(item->drawIndex);
}

void FocusRingDrawer::Draw(Canvas& canvas, double now) {
    if (!wasVisible_ || !ring_) return;
    const ui::FocusRing& look = ui::focusRing();
    const float t =
        GLIDE_SECONDS > 0.0 ? static_cast<float>(std::clamp((now - movedAt_) / GLIDE_SECONDS, 0.0, 1.0)) : 1.0f;
    shown_ = Blend(from_, to_, t * t * (3.0f - 2.0f * t));
    const PixelRect area = Grow(shown_, inset_);
    const NineSliceBorder b{float(border_), float(border_), float(border_), float(border_)};
    const float breath = static_cast<float>(0.5 + 0.5 * std::sin(now * BREATHS_PER_SECOND * 2.0 * 3.14159265358979));
    const float glowAlpha = look.color.a * 0.55f * (1.0f - look.pulse * (1.0f - breath));
    if (clipped_) canvas.PushClip(clip_);
    if (shape_.glow > 0.0f)
        canvas.DrawNineSlice(area, glow_.get(), b, {look.color.r, look.color.g, look.color.b, glowAlpha});
    canvas.DrawNineSlice(area, ring_.get(), b, look.color);
    if (clipped_) canvas.PopClip();
}

}  // namespace dv
