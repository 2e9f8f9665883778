#pragma once
// FrameConstants: the per-frame values every pass of the renderer shares (matrices, camera,
// bend, light and fog), computed once in Renderer::EndFrame.

#include "platform/render/RenderSettings.h"
#include "platform/render/internal/GlProgram.h"

namespace dv {

struct FrameConstants {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 cameraPosition{0.0f};
    float bendStrength = 0.0f;
    int width = 0, height = 0;
    RenderSettings settings;
};

// Sets the uniforms a program of the renderer may declare (unused ones are ignored).
void ApplyFrameConstants(GlProgram& program, const FrameConstants& frame);

}  // namespace dv
