#pragma once
// CanvasPass: draws a Canvas's quads over the frame, one call per batch, with no depth test
// and the canvas's clip rectangles as scissor boxes. Plain-colour batches use a program that
// samples no texture (on a software rasteriser a texture fetch is most of a quad's cost).

#include "platform/render/Canvas.h"
#include "platform/render/internal/FrameConstants.h"
#include "platform/render/internal/GlProgram.h"

#include <string>

namespace dv {

class CanvasPass {
public:
    CanvasPass() = default;
    ~CanvasPass();
    CanvasPass(const CanvasPass&) = delete;
    CanvasPass& operator=(const CanvasPass&) = delete;

    [[nodiscard]] bool Init(std::string& outError);
    void Draw(const Canvas& canvas, const FrameConstants& frame, RenderStats& stats);

private:
    GlProgram program_;
    GlProgram plainProgram_;
    GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
};

}  // namespace dv
