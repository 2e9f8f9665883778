#include "platform/render/internal/PassTimer.h"

namespace dv {

PassTimer::~PassTimer() { SetEnabled(false); }

void PassTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    if (on) {
        statistics_ = epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
        glGenQueries(1, &samplesQuery_);
        if (statistics_) glGenQueries(1, &shadedQuery_);
    } else {
        End();
        if (samplesQuery_) glDeleteQueries(1, &samplesQuery_);
        if (shadedQuery_) glDeleteQueries(1, &shadedQuery_);
        samplesQuery_ = shadedQuery_ = 0;
    }
    enabled_ = on;
    frame_ = {};
}

void PassTimer::BeginFrame() {
    if (!enabled_) return;
    End();
    frame_ = {};
}

void PassTimer::Begin(RenderPass pass) {
    if (!enabled_) return;
    End();
    glFinish();
    pass_ = pass;
    glBeginQuery(GL_SAMPLES_PASSED, samplesQuery_);
    if (statistics_) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, shadedQuery_);
    start_ = std::chrono::steady_clock::now();
    open_ = true;
}

void PassTimer::End() {
    if (!open_) return;
    open_ = false;
    glEndQuery(GL_SAMPLES_PASSED);
    if (statistics_) glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    glFinish();
    PassCost& cost = frame_[static_cast<size_t>(pass_)];
    cost.ms += std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start_).count();
    GLuint64 samples = 0, shaded = 0;
    glGetQueryObjectui64v(samplesQuery_, GL_QUERY_RESULT, &samples);
    if (statistics_) glGetQueryObjectui64v(shadedQuery_, GL_QUERY_RESULT, &shaded);
    cost.samples += samples;
    cost.shaded += shaded;
}

}  // namespace dv
