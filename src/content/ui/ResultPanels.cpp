#include "content/ui/ResultPanels.h"

#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content::ResultPanels {

namespace {

constexpr int SIZE = 128;        // texture pixels a side
constexpr float CORNER = 40.0f;  // corner radius and 9-slice border, texture pixels

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Signed distance to the rounded square filling the texture, in pixels (negative inside).
float Distance(float x, float y) {
    const float h = SIZE * 0.5f - CORNER;
    const float qx = std::abs(x - SIZE * 0.5f) - h, qy = std::abs(y - SIZE * 0.5f) - h;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - CORNER;
}

struct Look {
    Rgb top, bottom;     // the fill, top to bottom
    Rgb rim;             // the outer edge
    float rimWidth;      // pixels
    Rgb glow;            // a soft band just inside the rim
    float glowStrength;  // 0: none
};

std::shared_ptr<dv::Sprite> Paint(const Look& look) {
    std::vector<uint8_t> rgba(size_t(SIZE) * SIZE * 4);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const float d = Distance(x + 0.5f, y + 0.5f);
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            // The fill darkens towards the bottom; 9-slicing stretches the middle rows, so
            // the card keeps this gradient at any height.
            Rgb c = Mix(look.top, look.bottom, (y + 0.5f) / SIZE);
            const float inside = -d;  // pixels from the edge
            if (look.glowStrength > 0.0f) {
                const float g = std::exp(-std::max(0.0f, inside - look.rimWidth) / 7.0f) * look.glowStrength;
                c = Mix(c, look.glow, std::clamp(g, 0.0f, 1.0f));
            }
            const float rim = std::clamp(look.rimWidth + 0.5f - inside, 0.0f, 1.0f);
            c = Mix(c, look.rim, rim);
            uint8_t* p = &rgba[(size_t(y) * SIZE + x) * 4];
            p[0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            p[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            p[2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            p[3] = uint8_t(std::lround(cover * 255));
        }
    }
    auto tex = std::make_shared<dv::Texture2D>(SIZE, SIZE);
    tex->SetPixels(std::move(rgba));
    return dv::Sprite::Create(tex, {0, 0, float(SIZE), float(SIZE)}, {0.5f, 0.5f}, {CORNER, CORNER, CORNER, CORNER});
}

}  // namespace

std::shared_ptr<dv::Sprite> Normal() {
    static const std::shared_ptr<dv::Sprite> sprite = Paint({.top = {0.22f, 0.31f, 0.58f},
                                                             .bottom = {0.13f, 0.18f, 0.38f},
                                                             .rim = {0.55f, 0.66f, 0.95f},
                                                             .rimWidth = 4.0f,
                                                             .glow = {0.0f, 0.0f, 0.0f},
                                                             .glowStrength = 0.0f});
    return sprite;
}

std::shared_ptr<dv::Sprite> Record() {
    static const std::shared_ptr<dv::Sprite> sprite = Paint({.top = {0.30f, 0.26f, 0.60f},
                                                             .bottom = {0.18f, 0.14f, 0.40f},
                                                             .rim = {1.0f, 0.80f, 0.18f},
                                                             .rimWidth = 9.0f,
                                                             .glow = {1.0f, 0.86f, 0.45f},
                                                             .glowStrength = 0.55f});
    return sprite;
}

}  // namespace content::ResultPanels
