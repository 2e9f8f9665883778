#include "platform/render/WindowIcon.h"

#include <algorithm>
#include <cmath>

namespace dv {
namespace {

uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

float Blend(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

Bitmap WindowIcon::Generate(int size) {
    size = std::clamp(size, 16, 512);
    Bitmap icon(size, size);
    const float s = static_cast<float>(size);
    const float radius = s * 0.22f;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Sample at the pixel centre, in 0 ... 1 across the icon.
            float x = (static_cast<float>(px) + 0.5f) / s, y = (static_cast<float>(py) + 0.5f) / s;
            float fx = (static_cast<float>(px) + 0.5f), fy = (static_cast<float>(py) + 0.5f);
            // Distance outside the rounded square, for a soft edge.
            float qx = std::max(std::fabs(fx - s * 0.5f) - (s * 0.5f - radius), 0.0f);
            float qy = std::max(std::fabs(fy - s * 0.5f) - (s * 0.5f - radius), 0.0f);
            float outside = std::sqrt(qx * qx + qy * qy) - radius;
            float alpha = std::clamp(0.5f - outside, 0.0f, 1.0f);

            float r = Blend(0.98f, 0.35f, y), g = Blend(0.62f, 0.55f, y), b = Blend(0.30f, 0.95f, 1.0f - y);
            // The curved horizon of the small world.
            float horizon = 0.70f + 0.9f * (x - 0.5f) * (x - 0.5f);
            if (y > horizon) {
                float depth = std::min((y - horizon) * 3.0f, 1.0f);
                r = Blend(0.30f, 0.12f, depth);
                g = Blend(0.78f, 0.50f, depth);
                b = Blend(0.32f, 0.22f, depth);
            }
            // The chevron: two thick strokes meeting at the top centre.
            float cx = std::fabs(x - 0.5f);
            float stroke = std::fabs((y - 0.28f) - cx * 1.1f);
            if (stroke < 0.075f && cx < 0.27f && y < 0.72f) {
                float edge = std::clamp((0.075f - stroke) * s * 0.5f, 0.0f, 1.0f);
                r = Blend(r, 1.0f, edge);
                g = Blend(g, 1.0f, edge);
                b = Blend(b, 1.0f, edge);
            }
            icon.SetPixel(px, py, {Channel(r), Channel(g), Channel(b), Channel(alpha)});
        }
    }
    return icon;
}

}  // namespace dv
