#include "platform/render/SceneDrawer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Transform.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/internal/UiDrawer.h"

namespace dv {

namespace {
// Every SWEEP_INTERVAL frames, meshes that nobody holds any more, or that have not been shown
// for IDLE_FRAMES (a template nobody spawns now), leave the GPU; they upload again if they return.
constexpr uint64_t SWEEP_INTERVAL = 120;
constexpr uint64_t IDLE_FRAMES = 1200;

void ApplyLighting(RenderSettings& s) {
    s.curvature = Shader::GetGlobalFloat(CurvedWorld::CURVATURE_NAME);
    s.trimming = Shader::GetGlobalFloat(CurvedWorld::TRIMMING_NAME);
    SceneLighting* look = nullptr;
    for (SceneLighting* l : FindObjectsOfType<SceneLighting>())
        if (l->isActiveAndEnabled()) {
            look = l;
            break;
        }
    const RenderSettings defaults;
    s.clearColor = look ? look->skyColor : defaults.clearColor;
    s.lightColor = look ? look->lightColor : defaults.lightColor;
    s.ambientColor = look ? look->ambientColor : defaults.ambientColor;
    s.lightDirection = look ? look->lightDirection : defaults.lightDirection;
    s.fogEnabled = look ? look->fog : defaults.fogEnabled;
    s.fogColor = look ? look->fogColor : defaults.fogColor;
    s.fogStart = look ? look->fogStart : defaults.fogStart;
    s.fogEnd = look ? look->fogEnd : defaults.fogEnd;
}
}  // namespace

SceneDrawer::SceneDrawer(Renderer& renderer) : renderer_(renderer), ui_(std::make_unique<UiDrawer>()) {}

SceneDrawer::~SceneDrawer() {
    for (auto& [key, cached] : meshes_) renderer_.RemoveMesh(cached.id);
}

void SceneDrawer::SetFont(Font* font) { ui_->SetFont(font); }
Font* SceneDrawer::font() const { return ui_->font(); }
void SceneDrawer::AddFont(const std::string& name, Font* font) { ui_->AddFont(name, font); }

MeshId SceneDrawer::Resolve(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) {
        // The address may belong to a new mesh after the old one was freed.
        if (it->second.source.lock() == mesh) {
            it->second.lastUsedFrame = frame_;
            return it->second.id;
        }
        renderer_.RemoveMesh(it->second.id);
        meshes_.erase(it);
    }
    CachedMesh cached{mesh, renderer_.AddMesh(*mesh), frame_};
    meshes_.emplace(mesh.get(), cached);
    return cached.id;
}

void SceneDrawer::ReleaseUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired() || frame_ - it->second.lastUsedFrame > IDLE_FRAMES) {
            renderer_.RemoveMesh(it->second.id);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneDrawer::SubmitMeshes() {
    for (MeshRenderer* r : Engine::Current().FindObjectsOfType<MeshRenderer>()) {
        if (!r->ShouldDraw()) continue;
        const MeshId id = Resolve(r->mesh);
        renderer_.DrawMesh(id, r->transform()->localToWorldMatrix(), r->color);
        ++stats_.meshRenderers;
    }
}

void SceneDrawer::SubmitParticles() {
    alphaParticles_.clear();
    additiveParticles_.clear();
    for (ParticleSystem* system : Engine::Current().FindObjectsOfType<ParticleSystem>()) {
        if (!system->isActiveAndEnabled() || system->particleCount() == 0) continue;
        const ParticleRenderer* look = system->GetComponent<ParticleRenderer>();
        if (look && !look->isActiveAndEnabled()) continue;
        const float scale = look ? look->sizeScale : 1.0f;
        auto& out = look && look->blend == ParticleBlend::Additive ? additiveParticles_ : alphaParticles_;
        for (const Particle& p : system->particles())
            out.push_back({system->WorldPosition(p), p.size * scale, p.color});
        ++stats_.particleSystems;
        stats_.particles += system->particleCount();
    }
    if (!alphaParticles_.empty()) renderer_.DrawParticles(alphaParticles_, ParticleBlend::Alpha);
    if (!additiveParticles_.empty()) renderer_.DrawParticles(additiveParticles_, ParticleBlend::Additive);
}

void SceneDrawer::Draw(int width, int height) {
    ++frame_;
    stats_ = {};
    // The UI lays itself out on the screen size; the drawable is the screen.
    if (Engine::Exists() && (Screen::width() != width || Screen::height() != height)) Screen::SetSize(width, height);
    ApplyLighting(renderer_.Settings());
    const Camera* camera = Engine::Exists() ? Camera::main() : nullptr;
    renderer_.BeginFrame(width, height, camera ? camera->View() : CameraView{});
    if (Engine::Exists()) {
        // Without a camera there is no 3D view, only the UI over the sky.
        if (camera) {
            SubmitMeshes();
            SubmitParticles();
        }
        ui_->Draw(renderer_.Ui(), width, height);
    }
    renderer_.EndFrame();
    // Right after a scene change too, so the old scene's meshes and pictures do not stay on the
    // GPU beside the new one's.
    const uint64_t load = Engine::Exists() ? SceneManager::GetActiveScene().load : 0;
    if (frame_ % SWEEP_INTERVAL == 0 || load != sceneLoad_) {
        ReleaseUnused();
        if (load != sceneLoad_) ui_->ReleaseGone();
        sceneLoad_ = load;
    }
    stats_.distinctMeshes = static_cast<int>(meshes_.size());
}

}  // namespace dv
