#pragma once
// Billboard: one particle as the renderer draws it: a soft round sprite facing the camera,
// size metres across, in world space (bent with the world like everything else). Particle
// systems simulate; the renderer only draws their current list of billboards.
//
//   std::vector<dv::Billboard> sparks = {{.position = p, .size = 0.2f, .color = {1, 0.8f, 0.2f, 1}}};
//   renderer.DrawParticles(sparks, dv::ParticleBlend::Additive);

#include "platform/engine/Math.h"

#include <cstdint>

namespace dv {

enum class ParticleBlend : uint8_t {
    Alpha,     // smoke, dust: sorted back to front and blended over the scene
    Additive,  // sparks, glows: light added to the scene, order does not matter
};

struct Billboard {
    Vector3 position{0.0f};
    float size = 1.0f;
    Color color;
};

}  // namespace dv
