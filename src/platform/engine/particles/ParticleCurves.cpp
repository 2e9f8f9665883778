#include "platform/engine/particles/ParticleCurves.h"

namespace dv {
namespace {

template <class V, class Blend>
V EvaluateKeys(const std::vector<std::pair<float, V>>& keys, float life, V none, Blend blend) {
    if (keys.empty()) return none;
    if (life <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        const auto& [t1, v1] = keys[i];
        if (life <= t1) {
            const auto& [t0, v0] = keys[i - 1];
            const float span = t1 - t0;
            return span > 0.0f ? blend(v0, v1, (life - t0) / span) : v1;
        }
    }
    return keys.back().second;
}

}  // namespace

float Curve::Evaluate(float life) const {
    return EvaluateKeys(keys, life, 1.0f, [](float a, float b, float f) { return a + (b - a) * f; });
}

Color Gradient::Evaluate(float life) const {
    return EvaluateKeys(keys, life, Color{}, [](const Color& a, const Color& b, float f) {
        return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
    });
}

}  // namespace dv
