#pragma once
// ParticlePass: camera-facing soft discs drawn instanced from plain particle lists;
// alpha-blended ones sorted far to near, then additive ones.

#include "platform/render/Billboard.h"
#include "platform/render/internal/FrameConstants.h"
#include "platform/render/internal/GlProgram.h"

#include <span>
#include <string>
#include <vector>

namespace dv {

class ParticlePass {
public:
    ParticlePass() = default;
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    [[nodiscard]] bool Init(std::string& outError);
    void Begin();
    void Submit(std::span<const Billboard> particles, ParticleBlend blend);
    void Draw(const FrameConstants& frame, RenderStats& stats);

private:
    struct InstanceData {
        float centerSize[4];
        float color[4];
    };

    GlProgram program_;
    GLuint vao_ = 0, cornerBuffer_ = 0, instanceBuffer_ = 0;
    std::vector<Billboard> alpha_;
    std::vector<Billboard> additive_;
    std::vector<InstanceData> instances_;
};

}  // namespace dv
