#include "platform/render/Renderer.h"

#include "platform/engine/Log.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/internal/CanvasPass.h"
#include "platform/render/internal/MeshPass.h"
#include "platform/render/internal/ParticlePass.h"
#include "platform/render/internal/PassTimer.h"
#include "platform/render/internal/SceneTarget.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace dv {

namespace {
// The 3D passes' programs are compiled when a frame first has something for them: the loading
// screen draws only its UI, and its first frame comes sooner without them.
enum class PassState { UNBUILT, READY, FAILED };

template <class Pass>
bool Built(PassState& state, Pass& pass, const char* what) {
    if (state == PassState::UNBUILT) {
        std::string error;
        state = pass.Init(error) ? PassState::READY : PassState::FAILED;
        if (state == PassState::FAILED)
            Log::Error("renderer: the {} shaders failed, so none is drawn: {}", what, error);
    }
    return state == PassState::READY;
}
}  // namespace

struct Renderer::Impl {
    RenderSettings settings;
    RenderStats stats;
    RenderStats lastStats;
    CameraView camera;
    int width = 1, height = 1;
    bool inFrame = false;
    MeshPass meshes;
    PassState meshesState = PassState::UNBUILT;
    ParticlePass particles;
    PassState particlesState = PassState::UNBUILT;
    CanvasPass canvasPass;
    Canvas canvas;
    PassTimer timer;
    SceneTarget sceneTarget;
};

const char* RenderPassName(RenderPass pass) {
    switch (pass) {
        case RenderPass::Clear: return "clear";
        case RenderPass::Opaque: return "opaque";
        case RenderPass::Transparent: return "transparent";
        case RenderPass::Particles: return "particles";
        case RenderPass::Upscale: return "upscale";
        case RenderPass::Canvas: return "canvas";
        case RenderPass::COUNT: break;
    }
    return "?";
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::Create(std::string& outError) {
    if (epoxy_gl_version() < 33) {
        outError = "OpenGL 3.3 is needed; the current context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                   std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    std::string error;
    if (!impl->canvasPass.Init(error)) {
        outError = "renderer shaders failed: " + error;
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

MeshId Renderer::AddMesh(const Mesh& mesh) { return impl_->meshes.Add(mesh); }
void Renderer::UpdateMesh(MeshId id, const Mesh& mesh) { impl_->meshes.Update(id, mesh); }
void Renderer::RemoveMesh(MeshId id) { impl_->meshes.Remove(id); }
bool Renderer::HasMesh(MeshId id) const { return impl_->meshes.Has(id); }

RenderSettings& Renderer::Settings() { return impl_->settings; }
const RenderSettings& Renderer::Settings() const { return impl_->settings; }

void Renderer::BeginFrame(int width, int height, const CameraView& camera) {
    impl_->width = std::max(width, 1);
    impl_->height = std::max(height, 1);
    impl_->camera = camera;
    impl_->stats = {};
    impl_->meshes.Begin();
    impl_->particles.Begin();
    impl_->canvas.Clear();
    impl_->inFrame = true;
}

void Renderer::DrawMesh(MeshId id, const Matrix4& world, Color tint) {
    if (Built(impl_->meshesState, impl_->meshes, "mesh")) impl_->meshes.Submit(id, world, tint);
}

void Renderer::DrawParticles(std::span<const Billboard> particles, ParticleBlend blend) {
    if (Built(impl_->particlesState, impl_->particles, "particle")) impl_->particles.Submit(particles, blend);
}

Canvas& Renderer::Ui() { return impl_->canvas; }

void Renderer::EndFrame() {
    Impl& r = *impl_;
    if (!r.inFrame) return;
    r.inFrame = false;
    FrameConstants frame;
    frame.width = r.width;
    frame.height = r.height;
    frame.view = r.camera.ViewMatrix();
    frame.projection = r.camera.ProjectionMatrix(static_cast<float>(r.width) / static_cast<float>(r.height));
    frame.cameraPosition = r.camera.position;
    frame.bendStrength = CurvedWorld::Strength(r.settings.curvature, r.settings.trimming);
    frame.settings = r.settings;

    // The scene's own resolution; below the drawable's it is drawn offscreen and stretched.
    const float scale = std::isfinite(r.settings.renderScale)
                            ? std::clamp(r.settings.renderScale, RenderSettings::MIN_RENDER_SCALE, 1.0f)
                            : 1.0f;
    int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(r.width) * scale)));
    int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(r.height) * scale)));
    bool scaled = sceneWidth != r.width || sceneHeight != r.height;

    r.timer.BeginFrame();
    r.timer.Begin(RenderPass::Clear);
    glDisable(GL_SCISSOR_TEST);
    if (scaled && !r.sceneTarget.Bind(sceneWidth, sceneHeight)) scaled = false;
    if (!scaled) {
        r.sceneTarget.Release();
        sceneWidth = r.width;
        sceneHeight = r.height;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, r.width, r.height);
    }
    glDepthMask(GL_TRUE);
    const Color& c = r.settings.clearColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    // The stencil is cleared with the depth although nothing uses it: depth and stencil share
    // one word a pixel, and a software rasteriser clears depth alone by a read-modify-write of
    // every word, a whole word by a plain store (an eighth of the frame's time at 1280x720).
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const bool meshes = r.meshesState == PassState::READY;
    if (meshes) r.meshes.Prepare(frame, r.stats);
    r.timer.Begin(RenderPass::Opaque);
    if (meshes) r.meshes.DrawOpaque(frame, r.stats);
    r.timer.Begin(RenderPass::Transparent);
    if (meshes) r.meshes.DrawTransparent(frame, r.stats);
    r.timer.Begin(RenderPass::Particles);
    if (r.particlesState == PassState::READY) r.particles.Draw(frame, r.stats);
    if (scaled) {
        r.timer.Begin(RenderPass::Upscale);
        r.sceneTarget.ShowOn(r.width, r.height);
    }
    r.timer.Begin(RenderPass::Canvas);
    r.canvasPass.Draw(r.canvas, frame, r.stats);
    r.timer.End();
    r.stats.sceneWidth = sceneWidth;
    r.stats.sceneHeight = sceneHeight;
    r.stats.passes = r.timer.frame();
    r.lastStats = r.stats;
}

const RenderStats& Renderer::LastFrameStats() const { return impl_->lastStats; }
void Renderer::SetPassTiming(bool on) { impl_->timer.SetEnabled(on); }
int Renderer::viewportWidth() const { return impl_->width; }
int Renderer::viewportHeight() const { return impl_->height; }

Bitmap Renderer::ReadPixels() const {
    Bitmap image(impl_->width, impl_->height);
    std::vector<uint8_t> rows(image.byteSize());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, impl_->width, impl_->height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run bottom to top.
    const size_t stride = static_cast<size_t>(impl_->width) * 4;
    for (int y = 0; y < impl_->height; ++y) {
        const uint8_t* src = rows.data() + static_cast<size_t>(impl_->height - 1 - y) * stride;
        uint8_t* dst = image.data() + static_cast<size_t>(y) * stride;
        std::copy(src, src + stride, dst);
        for (size_t x = 3; x < stride; x += 4) dst[x] = 255;
    }
    return image;
}

}  // namespace dv
