#pragma once
// Renderer: the forward renderer. Each frame the caller opens it with a camera, submits
// meshes (instances of registered meshes with a world matrix and a tint), particle lists
// and 2D canvas drawing, and closes it; EndFrame then draws, in order: opaque meshes,
// see-through meshes (tint alpha below 1, far to near), alpha-blended particles (far to
// near), additive particles, and the canvas on top.
// Instances of one mesh are drawn with one instanced call, so a few hundred objects built
// from a few dozen templates cost a few dozen draw calls.
// Lighting: one directional light and ambient on per-vertex colours, then distance fog;
// every world-space vertex is bent by CurvedWorld first. With Settings().renderScale below 1
// the 3D scene is drawn at that share of the resolution and stretched to fill the frame
// before the canvas is drawn on top at full resolution.
// Needs a current OpenGL 3.3 core context (a Window makes one) on the calling thread.
//
//   auto renderer = dv::Renderer::Create(err);
//   dv::MeshId crate = renderer->AddMesh(dv::MeshBuilder::Box({1, 1, 1}));
//   renderer->BeginFrame(width, height, camera);
//   renderer->DrawMesh(crate, world, tint);
//   renderer->Ui().DrawText("Paused", screenRect, style);
//   renderer->EndFrame();
//   window->SwapBuffers();

#include "platform/render/Billboard.h"
#include "platform/render/Bitmap.h"
#include "platform/render/CameraView.h"
#include "platform/render/Canvas.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace dv {

using MeshId = uint32_t;
constexpr MeshId INVALID_MESH = 0;

class Renderer {
public:
    [[nodiscard]] static std::unique_ptr<Renderer> Create(std::string& outError);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Uploads a mesh; the id stays valid until RemoveMesh. An empty mesh gets an id that
    // draws nothing.
    MeshId AddMesh(const Mesh& mesh);
    void UpdateMesh(MeshId id, const Mesh& mesh);
    void RemoveMesh(MeshId id);
    bool HasMesh(MeshId id) const;

    RenderSettings& Settings();
    const RenderSettings& Settings() const;

    // width and height: the drawable size in pixels (the viewport).
    void BeginFrame(int width, int height, const CameraView& camera);
    // Unknown ids are skipped (a mesh removed while something still points at it).
    void DrawMesh(MeshId id, const Matrix4& world, Color tint = {});
    void DrawParticles(std::span<const Billboard> particles, ParticleBlend blend);
    Canvas& Ui();
    void EndFrame();

    const RenderStats& LastFrameStats() const;
    // Measures every pass (RenderStats::passes): a finish around each pass, so timed frames
    // run slower than untimed ones. Off by default; for benchmarks and profiling.
    void SetPassTiming(bool on);
    int viewportWidth() const;
    int viewportHeight() const;

    // The frame just drawn, rows top to bottom, alpha forced opaque. Call after EndFrame and
    // before the buffers are swapped.
    Bitmap ReadPixels() const;

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace dv
