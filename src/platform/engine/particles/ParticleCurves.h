#pragma once
// The shapes a particle effect changes by over a particle's life: a number curve (size) and
// a colour gradient, both as keys at normalised life 0 ... 1 with straight lines between
// them and the end values held beyond the first and last key. Empty means "no change" (1,
// and white), so a default effect keeps its start size and colour.
//
//   fx->sizeOverLifetime = dv::Curve::Linear(1.0f, 0.0f);                  // shrink to nothing
//   fx->colorOverLifetime = dv::Gradient::Linear({1, 1, 1, 1}, {1, 1, 1, 0}); // fade out

#include "platform/engine/Math.h"

#include <utility>
#include <vector>

namespace dv {

struct Curve {
    std::vector<std::pair<float, float>> keys;  // (life 0 ... 1, value), in rising life order

    static Curve Linear(float from, float to) { return {{{0.0f, from}, {1.0f, to}}}; }
    float Evaluate(float life) const;
};

struct Gradient {
    std::vector<std::pair<float, Color>> keys;  // (life 0 ... 1, colour), in rising life order

    static Gradient Linear(Color from, Color to) { return {{{0.0f, from}, {1.0f, to}}}; }
    Color Evaluate(float life) const;
};

// A value drawn uniformly between min and max for each new particle.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    FloatRange() = default;
    FloatRange(float value) : min(value), max(value) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

}  // namespace dv
