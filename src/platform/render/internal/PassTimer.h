#pragma once
// PassTimer: what each pass of a frame costs, for benchmarks and profiling runs. With timing on,
// every pass is fenced by a glFinish on both sides, so its time is the wall time the driver
// (on Mesa's software renderer: the rasteriser threads) spent on that pass alone; the frame
// loses its overlap of CPU and rasteriser work, so timed frames are slower than untimed ones.
// Beside the time, two counts that do not depend on the machine's load: the samples that
// passed the depth test (pixels written) and the fragment shader invocations (pixels shaded,
// overdraw included; where the driver lacks the statistics query, 0).
// GL_TIME_ELAPSED queries are not used: on the software renderer they cover a single tile.
// Internal to the renderer.
//
//   timer.Begin(RenderPass::Opaque); ... draw ... timer.End();
//   stats.passes = timer.frame();

#include "platform/render/RenderSettings.h"

#include <epoxy/gl.h>

#include <chrono>

namespace dv {

class PassTimer {
public:
    PassTimer() = default;
    ~PassTimer();
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;

    void SetEnabled(bool on);
    bool enabled() const { return enabled_; }

    // Clears the figures of the last frame.
    void BeginFrame();
    // Ends an open pass first.
    void Begin(RenderPass pass);
    void End();

    const PassCosts& frame() const { return frame_; }

private:
    bool enabled_ = false;
    bool statistics_ = false;  // the driver has GL_ARB_pipeline_statistics_query
    GLuint samplesQuery_ = 0, shadedQuery_ = 0;
    bool open_ = false;
    RenderPass pass_ = RenderPass::Clear;
    std::chrono::steady_clock::time_point start_;
    PassCosts frame_{};
};

}  // namespace dv
