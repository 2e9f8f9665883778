#include "platform/render/internal/ParticlePass.h"

#include "platform/render/internal/Shaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace dv {

ParticlePass::~ParticlePass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (cornerBuffer_) glDeleteBuffers(1, &cornerBuffer_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

bool ParticlePass::Init(std::string& outError) {
    if (!program_.Build(Shaders::PARTICLE_VERTEX, Shaders::PARTICLE_FRAGMENT, outError)) return false;
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &cornerBuffer_);
    glGenBuffers(1, &instanceBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glEnableVertexAttribArray(1);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return true;
}

void ParticlePass::Begin() {
    alpha_.clear();
    additive_.clear();
}

void ParticlePass::Submit(std::span<const Billboard> particles, ParticleBlend blend) {
    auto& list = blend == ParticleBlend::Additive ? additive_ : alpha_;
    for (const Billboard& p : particles)
        if (p.size > 0.0f && p.color.a > 0.0f && std::isfinite(p.size)) list.push_back(p);
}

void ParticlePass::Draw(const FrameConstants& frame, RenderStats& stats) {
    if (alpha_.empty() && additive_.empty()) return;
    Vector3 eye = frame.cameraPosition;
    std::stable_sort(alpha_.begin(), alpha_.end(), [&](const Billboard& a, const Billboard& b) {
        return glm::distance(a.position, eye) > glm::distance(b.position, eye);
    });
    instances_.clear();
    for (const auto* list : {&alpha_, &additive_})
        for (const Billboard& p : *list)
            instances_.push_back(
                {{p.position.x, p.position.y, p.position.z, p.size}, {p.color.r, p.color.g, p.color.b, p.color.a}});

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData)), instances_.data(),
                 GL_STREAM_DRAW);
    program_.Use();
    ApplyFrameConstants(program_, frame);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);

    auto drawRange = [&](size_t first, size_t count, bool additive) {
        if (count == 0) return;
        size_t base = first * sizeof(InstanceData);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, centerSize)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
        glUniform1f(program_.Uniform("uAdditive"), additive ? 1.0f : 0.0f);
        if (additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
        stats.drawCalls += 1;
        stats.particles += static_cast<int>(count);
    };
    drawRange(0, alpha_.size(), false);
    drawRange(alpha_.size(), additive_.size(), true);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace dv
