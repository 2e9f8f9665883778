#pragma once
// RenderSettings: the look of the 3D scene (sky colour, sun, ambient light, fog and the
// curved world) and RenderStats, what the last frame cost.
//
//   renderer.Settings().fogEnd = 120.0f;
//   renderer.Settings().curvature = 2.0f;
//   int calls = renderer.LastFrameStats().drawCalls;

#include "platform/engine/Math.h"

#include <array>
#include <cstdint>

namespace dv {

struct RenderSettings {
    Color clearColor{0.56f, 0.80f, 0.96f, 1.0f};
    Vector3 lightDirection{-0.35f, -1.0f, 0.45f};  // the way the sunlight travels
    Color lightColor{1.0f, 0.96f, 0.88f, 1.0f};
    Color ambientColor{0.46f, 0.50f, 0.58f, 1.0f};
    bool fogEnabled = true;
    Color fogColor{0.56f, 0.80f, 0.96f, 1.0f};
    float fogStart = 60.0f;  // metres from the camera
    float fogEnd = 180.0f;
    // The curved world's "_Curvature" and "_Trimming" (see CurvedWorld).
    float curvature = 0.0f;
    float trimming = 0.0f;
    // The 3D scene is drawn at this fraction of the drawable's width and height (kept within
    // MIN_RENDER_SCALE ... 1) and stretched to fill it; the canvas is always drawn at full size.
    float renderScale = 1.0f;
    static constexpr float MIN_RENDER_SCALE = 0.25f;
};

// The passes of a frame, in the order they draw.
enum class RenderPass : uint8_t { Clear, Opaque, Transparent, Particles, Upscale, Canvas, COUNT };
const char* RenderPassName(RenderPass pass);
// What one pass of a frame cost: its time (see Renderer::SetPassTiming), the samples it wrote
// past the depth test and the fragments it shaded (overdraw included).
struct PassCost {
    float ms = 0.0f;
    uint64_t samples = 0;
    uint64_t shaded = 0;
};
using PassCosts = std::array<PassCost, static_cast<size_t>(RenderPass::COUNT)>;

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int culled = 0;                       // mesh copies left out: nothing of them could show
    int sceneWidth = 0, sceneHeight = 0;  // the pixels the 3D scene was drawn at
    int triangles = 0;
    int particles = 0;
    int uiQuads = 0;
    // With pass timing on (Renderer::SetPassTiming), by RenderPass; zeros otherwise.
    PassCosts passes{};
};

}  // namespace dv
