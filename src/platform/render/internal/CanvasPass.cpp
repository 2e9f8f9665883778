#include "platform/render/internal/CanvasPass.h"

#include "platform/render/internal/Shaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace dv {

CanvasPass::~CanvasPass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

bool CanvasPass::Init(std::string& outError) {
    if (!program_.Build(Shaders::CANVAS_VERTEX, Shaders::CANVAS_FRAGMENT, outError)) return false;
    if (!plainProgram_.Build(Shaders::CANVAS_VERTEX, Shaders::CANVAS_PLAIN_FRAGMENT, outError)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                          reinterpret_cast<void*>(offsetof(CanvasVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex),
                          reinterpret_cast<void*>(offsetof(CanvasVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(CanvasVertex),
                          reinterpret_cast<void*>(offsetof(CanvasVertex, r)));
    glBindVertexArray(0);

    return true;
}

void CanvasPass::Draw(const Canvas& canvas, const FrameConstants& frame, RenderStats& stats) {
    stats.uiQuads += static_cast<int>(canvas.QuadCount());
    if (canvas.batches().empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas.vertices().size() * sizeof(CanvasVertex)),
                 canvas.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas.indices().size() * sizeof(uint32_t)),
                 canvas.indices().data(), GL_STREAM_DRAW);
    const float screen[2] = {static_cast<float>(frame.width), static_cast<float>(frame.height)};
    plainProgram_.Use();
    glUniform2fv(plainProgram_.Uniform("uScreenSize"), 1, screen);
    program_.Use();
    glUniform2fv(program_.Uniform("uScreenSize"), 1, screen);
    glUniform1i(program_.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    bool plain = false;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const CanvasBatch& batch : canvas.batches()) {
        if (batch.indexCount == 0) continue;
        if (batch.clipped) {
            // Scissor boxes count rows from the bottom.
            int x = static_cast<int>(std::floor(batch.clip.x));
            int right = static_cast<int>(std::ceil(batch.clip.Right()));
            int top = static_cast<int>(std::floor(batch.clip.y));
            int bottom = static_cast<int>(std::ceil(batch.clip.Bottom()));
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, frame.height - bottom, std::max(right - x, 0), std::max(bottom - top, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if ((batch.texture == 0) != plain) {
            plain = batch.texture == 0;
            (plain ? plainProgram_ : program_).Use();
        }
        if (!plain) glBindTexture(GL_TEXTURE_2D, batch.texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(batch.firstIndex) * sizeof(uint32_t)));
        stats.drawCalls += 1;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace dv
