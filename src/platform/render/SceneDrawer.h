#pragma once
// SceneDrawer: the bridge from the running engine's scene to the renderer. Each frame it
// takes the drawing camera (Camera::main), the scene's SceneLighting and the curved world's
// global shader values "_Curvature" and "_Trimming", then submits every drawable
// MeshRenderer at its object's world transform (the renderer groups copies of one mesh into
// one instanced call), the live particles of every active ParticleSystem, and the UI
// widgets on top, and ends the frame.
//
//   dv::SceneDrawer drawer(*renderer);
//   engine.SetDrawHook([&] { drawer.Draw(window->drawableSize().width, window->drawableSize().height); });
//
// Meshes are uploaded the first time a MeshRenderer shows them and released once no
// MeshRenderer (nor anything else) holds them any more. Needs the renderer's GL context.

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dv {

class Font;
class UiDrawer;

struct SceneDrawStats {
    int meshRenderers = 0;   // copies submitted this frame
    int distinctMeshes = 0;  // meshes held on the GPU
    int particleSystems = 0;
    int particles = 0;
};

class SceneDrawer {
public:
    explicit SceneDrawer(Renderer& renderer);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // The face UI text is drawn with (null: text is skipped). Not owned.
    void SetFont(Font* font);
    Font* font() const;
    // A face labels ask for by name (ui::Text::font); unknown names get the default. Not owned.
    void AddFont(const std::string& name, Font* font);

    // Draws one frame of the running engine's scene into a drawable of width x height pixels.
    void Draw(int width, int height);

    const SceneDrawStats& lastStats() const { return stats_; }
    Renderer& renderer() { return renderer_; }

private:
    struct CachedMesh {
        std::weak_ptr<const Mesh> source;
        MeshId id = INVALID_MESH;
        uint64_t lastUsedFrame = 0;
    };
    MeshId Resolve(const std::shared_ptr<const Mesh>& mesh);
    void ReleaseUnused();
    void SubmitMeshes();
    void SubmitParticles();

    Renderer& renderer_;
    std::unique_ptr<UiDrawer> ui_;
    std::unordered_map<const Mesh*, CachedMesh> meshes_;
    std::vector<Billboard> alphaParticles_;
    std::vector<Billboard> additiveParticles_;
    uint64_t frame_ = 0;
    uint64_t sceneLoad_ = 0;  // the scene switch the last sweep saw
    SceneDrawStats stats_;
};

}  // namespace dv
