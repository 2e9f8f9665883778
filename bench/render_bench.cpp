// The cost of a frame like the game's: 300 meshes of a dozen templates along a curved,
// fogged track, 200 particles and a full HUD (panels, bars, pictures and labels with inline
// pictures), at 1280x720 on the offscreen driver. The scene is made of engine objects and
// components and drawn through the SceneDrawer, as the game draws; the same picture is also
// drawn by submitting straight to the renderer, to show what the bridge costs. Run with
// LP_NUM_THREADS=2 (the default here) to match a two-core machine on Mesa's software renderer.
//
//   bench_render [--screenshot=frame.png] [--window] [benchmark flags]
//
// --window draws into a real window on the display (DISPLAY, SDL_VIDEODRIVER) instead of the
// offscreen driver: a check that the game's window opens and draws.
#include "platform/engine/Core.h"
#include "platform/engine/Shader.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/Font.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/SpriteSet.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace dv;

namespace {

constexpr int WIDTH = 1280, HEIGHT = 720;

struct Placed {
    SharedMesh mesh;
    Vector3 position;
    Vector3 euler;
    Color tint;
};

Mesh Runner() {
    Mesh body = MeshBuilder::Capsule(0.3f, 1.2f, 12, 3, {0.9f, 0.4f, 0.2f, 1});
    Mesh head = MeshBuilder::Icosphere(0.22f, 1, {0.95f, 0.8f, 0.65f, 1});
    Mesh leg = MeshBuilder::Box({0.15f, 0.6f, 0.15f}, {0.2f, 0.25f, 0.5f, 1});
    MeshPart parts[] = {{&body, MeshBuilder::Placement({0, 0.9f, 0}), {}},
                        {&head, MeshBuilder::Placement({0, 1.7f, 0}), {}},
                        {&leg, MeshBuilder::Placement({-0.12f, 0.3f, 0}, {15, 0, 0}), {}},
                        {&leg, MeshBuilder::Placement({0.12f, 0.3f, 0}, {-15, 0, 0}), {}}};
    return MeshBuilder::Merge(parts);
}

Mesh TrainCar() {
    Mesh shell = MeshBuilder::Box({2.4f, 2.6f, 9.0f}, {0.75f, 0.15f, 0.15f, 1});
    Mesh roof = MeshBuilder::Cylinder(1.2f, 9.0f, 12, {0.6f, 0.6f, 0.65f, 1});
    Mesh wheel = MeshBuilder::Cylinder(0.4f, 0.2f, 10, {0.1f, 0.1f, 0.1f, 1});
    std::vector<MeshPart> parts = {{&shell, MeshBuilder::Placement({0, 1.6f, 0}), {}},
                                   {&roof, MeshBuilder::Placement({0, 2.6f, 0}, {90, 0, 0}, {1, 1, 0.3f}), {}}};
    for (float z : {-3.5f, -2.0f, 2.0f, 3.5f})
        for (float x : {-1.1f, 1.1f}) parts.push_back({&wheel, MeshBuilder::Placement({x, 0.4f, z}, {0, 0, 90}), {}});
    return MeshBuilder::Merge(parts);
}

Mesh Tree() {
    Mesh trunk = MeshBuilder::Cylinder(0.2f, 1.5f, 8, {0.45f, 0.3f, 0.15f, 1});
    Mesh crown = MeshBuilder::Cone(1.2f, 3.0f, 10, {0.2f, 0.6f, 0.25f, 1});
    MeshPart parts[] = {{&trunk, MeshBuilder::Placement({0, 0.75f, 0}), {}},
                        {&crown, MeshBuilder::Placement({0, 3.0f, 0}), {}}};
    return MeshBuilder::Merge(parts);
}

Mesh Barrier() {
    Mesh post = MeshBuilder::Box({0.2f, 1.0f, 0.2f}, {0.9f, 0.9f, 0.9f, 1});
    Mesh bar = MeshBuilder::Box({2.0f, 0.3f, 0.1f}, {0.95f, 0.75f, 0.1f, 1});
    MeshPart parts[] = {{&post, MeshBuilder::Placement({-0.9f, 0.5f, 0}), {}},
                        {&post, MeshBuilder::Placement({0.9f, 0.5f, 0}), {}},
                        {&bar, MeshBuilder::Placement({0, 0.8f, 0}), {}}};
    return MeshBuilder::Merge(parts);
}

Mesh House() {
    Mesh walls = MeshBuilder::Box({6, 5, 6}, {0.85f, 0.8f, 0.7f, 1});
    std::vector<Vector2> gable = {{-3.3f, 0}, {3.3f, 0}, {0, 2.5f}};
    Mesh roof = MeshBuilder::Extrude(gable, 6.4f, {0.55f, 0.25f, 0.2f, 1});
    MeshPart parts[] = {{&walls, MeshBuilder::Placement({0, 2.5f, 0}), {}},
                        {&roof, MeshBuilder::Placement({0, 5.0f, 0}, {0, 90, 0}), {}}};
    return MeshBuilder::Merge(parts);
}

Bitmap IconSheet() {
    Bitmap img(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            float dx = static_cast<float>(x % 32) - 15.5f, dy = static_cast<float>(y) - 15.5f;
            bool inside = dx * dx + dy * dy < 15.0f * 15.0f;
            img.SetPixel(x, y, inside ? (x < 32 ? Rgba8{255, 210, 40, 255} : Rgba8{90, 200, 255, 255}) : Rgba8{});
        }
    return img;
}

Bitmap PanelPicture() {
    Bitmap img(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            bool edge = x < 3 || y < 3 || x > 20 || y > 20;
            img.SetPixel(x, y, edge ? Rgba8{255, 255, 255, 230} : Rgba8{20, 30, 50, 180});
        }
    return img;
}

std::shared_ptr<Texture2D> ToTexture(const Bitmap& image) {
    auto t = std::make_shared<Texture2D>(image.width(), image.height());
    t->SetPixels(std::vector<uint8_t>(image.data(), image.data() + image.byteSize()));
    return t;
}

// The track scene's contents: where each of the 300 meshes stands.
std::vector<Placed> TrackLayout() {
    SharedMesh ground = MakeSharedMesh(MeshBuilder::Box({12, 0.5f, 20}, {0.45f, 0.42f, 0.4f, 1}));
    SharedMesh grass = MakeSharedMesh(MeshBuilder::Box({30, 0.4f, 20}, {0.35f, 0.65f, 0.3f, 1}));
    SharedMesh runner = MakeSharedMesh(Runner());
    SharedMesh train = MakeSharedMesh(TrainCar());
    SharedMesh tree = MakeSharedMesh(Tree());
    SharedMesh barrier = MakeSharedMesh(Barrier());
    SharedMesh house = MakeSharedMesh(House());
    SharedMesh ramp = MakeSharedMesh(MeshBuilder::Ramp({2.4f, 2.6f, 6}, {0.5f, 0.5f, 0.55f, 1}));
    SharedMesh coin = MakeSharedMesh(MeshBuilder::Cylinder(0.35f, 0.08f, 16, {1.0f, 0.8f, 0.1f, 1}));
    SharedMesh cone = MakeSharedMesh(MeshBuilder::Cone(0.3f, 0.7f, 10, {1.0f, 0.45f, 0.1f, 1}));
    SharedMesh lamp = MakeSharedMesh(MeshBuilder::Cylinder(0.08f, 4.0f, 6, {0.3f, 0.3f, 0.3f, 1}));
    SharedMesh rock = MakeSharedMesh(MeshBuilder::Icosphere(0.6f, 0, {0.5f, 0.5f, 0.5f, 1}));
    std::vector<Placed> out;
    auto add = [&](const SharedMesh& m, Vector3 p, Vector3 euler = Vector3(0.0f), Color tint = {}) {
        if (out.size() < 300) out.push_back({m, p, euler, tint});
    };
    for (int i = 0; i < 10; ++i) {
        add(ground, {0, -0.25f, i * 20.0f});
        add(grass, {-21, -0.3f, i * 20.0f});
        add(grass, {21, -0.3f, i * 20.0f});
    }
    add(runner, {-1.5f, 0, 2});
    for (int i = 0; i < 12; ++i)
        add(runner, {(i % 2 ? 1.5f : -1.5f), 0, -4.0f - i * 0.8f}, {0, 0, 0}, {0.5f, 0.8f, 0.5f, 1});
    for (int i = 0; i < 8; ++i) add(train, {(i % 2 ? 1.5f : -1.5f), 0, 25.0f + i * 18.0f});
    for (int i = 0; i < 4; ++i) add(ramp, {(i % 2 ? -1.5f : 1.5f), 1.3f, 13.0f + i * 36.0f});
    for (int i = 0; i < 20; ++i) add(barrier, {(i % 2 ? 1.5f : -1.5f), 0, 10.0f + i * 9.0f});
    for (int i = 0; i < 20; ++i) add(house, {(i % 2 ? 14.0f : -14.0f), 0, i * 10.0f}, {0, i * 37.0f, 0});
    for (int i = 0; i < 30; ++i) add(lamp, {(i % 2 ? 6.5f : -6.5f), 2.0f, i * 7.0f});
    for (int i = 0; i < 50; ++i) add(tree, {(i % 2 ? 9.0f : -9.0f) + (i % 5) * 1.3f, 0, i * 4.0f});
    for (int i = 0; i < 60; ++i) add(coin, {(i / 10 % 2 ? 1.5f : -1.5f), 0.8f, 6.0f + i * 2.5f}, {0, 0, 90});
    for (int i = 0; i < 30; ++i) add(cone, {(i % 3 - 1) * 3.2f, 0.35f, 8.0f + i * 6.0f});
    for (int i = 0; out.size() < 300; ++i)
        add(rock, {(i % 2 ? 11.5f : -11.5f), 0.2f, i * 3.1f}, {i * 20.0f, i * 50.0f, 0});
    return out;
}

const CameraView BENCH_CAMERA{
    .position = {0, 4.5f, -7.5f}, .rotation = QuaternionFromEuler({14, 0, 0}), .fieldOfView = 60};

// The HUD of a run, as widgets: score, coins and multiplier panels, the fear bar, power-up
// timers, the pause button and a mission banner.
class Hud {
public:
    void Build(const std::shared_ptr<Texture2D>& panelTexture, const std::shared_ptr<Texture2D>& iconTexture) {
        panel = Sprite::Create(panelTexture, {0, 0, 24, 24}, {0.5f, 0.5f}, {6, 6, 6, 6});
        coin = Sprite::Create(iconTexture, {0, 0, 32, 32});
        gem = Sprite::Create(iconTexture, {32, 0, 32, 32});
        auto set = std::make_shared<ui::PictureSet>();
        set->pictures = {coin, gem};
        pictures = set;
        root = GameObject::Create("HUD");
        auto* canvas = root->AddComponent<ui::Canvas>();
        canvas->referenceResolution = {WIDTH, HEIGHT};
        // Top-right score, coins; top-left multiplier.
        Panel({-20, -20}, {320, 70}, {1, 1});
        Label({-30, -20}, {300, 70}, {1, 1}, "001284730", 40, ui::TextAlignment::MiddleRight);
        Panel({-20, -100}, {240, 50}, {1, 1});
        Label({-25, -100}, {220, 50}, {1, 1}, "<sprite=0> 1523", 22, ui::TextAlignment::MiddleLeft);
        Panel({20, -20}, {200, 50}, {0, 1});
        Label({35, -20}, {180, 50}, {0, 1}, "x12  <sprite=1>", 22, ui::TextAlignment::MiddleLeft);
        // Fear bar: frame, fill, ticks.
        Box({20, -90}, {300, 24}, {0, 1}, nullptr, {0, 0, 0, 0.5f});
        Box({22, -92}, {190, 20}, {0, 1}, nullptr, {0.9f, 0.2f, 0.2f, 1});
        for (int i = 1; i < 10; ++i) Box({20.0f + i * 30.0f, -90}, {2, 24}, {0, 1}, nullptr, {1, 1, 1, 0.6f});
        for (int i = 0; i < 3; ++i) {
            const float y = -140.0f - i * 56.0f;
            Box({20, y}, {44, 44}, {0, 1}, i % 2 ? gem : coin, {1, 1, 1, 1});
            Box({72, y - 16}, {140.0f - i * 30.0f, 12}, {0, 1}, nullptr, {0.3f, 0.8f, 1.0f, 0.9f});
        }
        // Pause button and the mission banner.
        Panel({-30, -20}, {60, 60}, {0.5f, 1});
        Label({-30, -20}, {60, 60}, {0.5f, 1}, "II", 22, ui::TextAlignment::MiddleCenter);
        Panel({-250, 110}, {500, 80}, {0.5f, 0});
        Label({-240, 110}, {480, 80}, {0.5f, 0}, "Mission complete: collect 500 coins <sprite=0>", 22,
              ui::TextAlignment::MiddleCenter);
    }

    std::shared_ptr<Sprite> panel, coin, gem;
    std::shared_ptr<const ui::PictureSet> pictures;
    GameObject* root = nullptr;

private:
    // Anchored at `anchor` of the screen, top-left corner at `offset` from it.
    ui::RectTransform* Place(Vector2 offset, Vector2 size, Vector2 anchor, const char* name) {
        auto* rt = ui::RectTransform::Create(name, root->transform());
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = {anchor.x == 1.0f ? 1.0f : 0.0f, 1.0f};
        if (anchor.y == 0.0f) rt->pivot.y = 0.0f;
        rt->anchoredPosition = offset;
        rt->sizeDelta = size;
        return rt;
    }
    void Box(Vector2 offset, Vector2 size, Vector2 anchor, const std::shared_ptr<Sprite>& sprite, Color color) {
        auto* image = Place(offset, size, anchor, "Box")->gameObject()->AddComponent<ui::Image>();
        image->sprite = sprite;
        image->color = color;
    }
    void Panel(Vector2 offset, Vector2 size, Vector2 anchor) {
        auto* image = Place(offset, size, anchor, "Panel")->gameObject()->AddComponent<ui::Image>();
        image->sprite = panel;
        image->type = ui::ImageType::Sliced;
    }
    void Label(Vector2 offset, Vector2 size, Vector2 anchor, const char* text, float fontSize,
               ui::TextAlignment align) {
        auto* label = Place(offset, size, anchor, "Label")->gameObject()->AddComponent<ui::Text>();
        label->SetText(text);
        label->fontSize = fontSize;
        label->alignment = align;
        label->pictureSet = pictures;
    }
};

// The scene as the game builds it: engine objects with components, drawn by SceneDrawer in
// the engine's draw phase.
class BenchScene {
public:
    bool Start(bool offscreen, std::string& err) {
        window = Window::Create(
            {.width = WIDTH, .height = HEIGHT, .resizable = false, .vsync = false, .offscreen = offscreen}, err);
        if (!window) return false;
        renderer = Renderer::Create(err);
        if (!renderer) return false;
        font = Font::Open(Font::DEFAULT_PATH, err);
        if (!font) return false;
        dataDir = std::filesystem::temp_directory_path() / "dronvik-bench-render";
        engine = std::make_unique<Engine>(EngineConfig{.dataDir = dataDir.string(), .seed = 7, .logToFile = false});
        Screen::SetSize(WIDTH, HEIGHT);
        drawer = std::make_unique<SceneDrawer>(*renderer);
        drawer->SetFont(font.get());
        engine->SetDrawHook([this] { drawer->Draw(WIDTH, HEIGHT); });
        BuildScene();
        return true;
    }

    ~BenchScene() {
        drawer.reset();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    void BuildScene() {
        Shader::SetGlobalFloat(CurvedWorld::CURVATURE_NAME, 2.0f);
        Shader::SetGlobalFloat(CurvedWorld::TRIMMING_NAME, 0.1f);
        engine->BeginBatch();
        GameObject::Create("Sun")->AddComponent<SceneLighting>();
        auto* eye = GameObject::Create("Main Camera")->AddComponent<Camera>();
        eye->transform()->SetPosition(BENCH_CAMERA.position);
        eye->transform()->SetRotation(BENCH_CAMERA.rotation);
        for (const Placed& p : TrackLayout()) {
            auto* r = GameObject::Create("Prop")->AddComponent<MeshRenderer>();
            r->mesh = p.mesh;
            r->color = p.tint;
            r->transform()->SetPosition(p.position);
            r->transform()->SetEulerAngles(p.euler);
        }
        // Dust over the track and sparks by the runner: 100 particles each, standing still.
        for (int k = 0; k < 2; ++k) {
            auto* go = GameObject::Create(k ? "Sparks" : "Dust");
            go->transform()->SetPosition(k ? Vector3(-1.5f, 1.0f, 6.0f) : Vector3(0, 1.5f, 8.0f));
            auto* ps = go->AddComponent<ParticleSystem>();
            ps->playOnAwake = false;
            ps->shape = ParticleShape::SPHERE;
            ps->shapeRadius = k ? 3.0f : 8.0f;
            ps->startSpeed = FloatRange{0.0f};
            ps->startLifetime = FloatRange{1.0e6f};
            ps->startSize = k ? FloatRange{0.25f} : FloatRange{0.8f, 1.4f};
            ps->startColor = k ? Color{1.0f, 0.8f, 0.3f, 0.9f} : Color{0.7f, 0.7f, 0.7f, 0.35f};
            ps->randomSeed = 11 + k;
            go->AddComponent<ParticleRenderer>()->blend = k ? ParticleBlend::Additive : ParticleBlend::Alpha;
            systems.push_back(ps);
        }
        hud.Build(ToTexture(PanelPicture()), ToTexture(IconSheet()));
        engine->EndBatch();
        for (ParticleSystem* ps : systems) ps->Emit(100);
    }

    void Frame() { engine->Frame(1.0 / 60.0); }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Font> font;
    std::filesystem::path dataDir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SceneDrawer> drawer;
    std::vector<ParticleSystem*> systems;
    Hud hud;
};

BenchScene* scene = nullptr;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void Report(benchmark::State& state, const std::vector<double>& ms) {
    const RenderStats& stats = scene->renderer->LastFrameStats();
    state.counters["median_ms"] = Median(ms);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["meshes"] = stats.meshInstances;
    state.counters["particles"] = stats.particles;
    state.counters["ui_quads"] = stats.uiQuads;
    state.counters["triangles"] = stats.triangles;
}

// A whole engine frame (updates, then the scene drawn through the bridge) until the GPU has
// finished it: the latency of one frame.
void BM_SceneFrameFinished(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        scene->Frame();
        glFinish();
        scene->window->SwapBuffers();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    Report(state, ms);
}
BENCHMARK(BM_SceneFrameFinished)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Frames back to back as the game loop runs them (the CPU prepares the next frame while the
// rasteriser works): the sustained frame time. Batches of 10 frames end with a finish.
void BM_SceneFramePipelined(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i) {
            scene->Frame();
            scene->window->SwapBuffers();
        }
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 10.0);
    }
    Report(state, ms);
}
BENCHMARK(BM_SceneFramePipelined)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same 300 meshes and 200 particles submitted straight to the renderer, no engine, no HUD:
// the floor the bridge and the UI are measured against.
void BM_RendererOnlyFinished(benchmark::State& state) {
    Renderer& r = *scene->renderer;
    std::vector<std::pair<MeshId, Matrix4>> meshes;
    std::map<const Mesh*, MeshId> uploaded;  // one upload per template, as the drawer does
    const std::vector<Placed> layout = TrackLayout();
    for (const Placed& p : layout) {
        auto [it, fresh] = uploaded.try_emplace(p.mesh.get(), INVALID_MESH);
        if (fresh) it->second = r.AddMesh(*p.mesh);
        meshes.emplace_back(it->second, MeshBuilder::Placement(p.position, p.euler));
    }
    std::vector<Billboard> dust, sparks;
    for (const ParticleSystem* ps : scene->systems)
        for (const Particle& p : ps->particles())
            (ps->GetComponent<ParticleRenderer>()->blend == ParticleBlend::Additive ? sparks : dust)
                .push_back({ps->WorldPosition(p), p.size, p.color});
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        r.Settings().curvature = 2.0f;
        r.Settings().trimming = 0.1f;
        r.BeginFrame(WIDTH, HEIGHT, BENCH_CAMERA);
        for (const auto& [id, world] : meshes) r.DrawMesh(id, world);
        r.DrawParticles(dust, ParticleBlend::Alpha);
        r.DrawParticles(sparks, ParticleBlend::Additive);
        r.EndFrame();
        glFinish();
        scene->window->SwapBuffers();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    Report(state, ms);
    for (const auto& [mesh, id] : uploaded) r.RemoveMesh(id);
}
BENCHMARK(BM_RendererOnlyFinished)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    // Two rasteriser threads, as on the two-core machines the frame budget is set for.
    setenv("LP_NUM_THREADS", "2", 0);
    std::string screenshot;
    bool offscreen = true;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screenshot=", 13) == 0)
            screenshot = argv[i] + 13;
        else if (std::strcmp(argv[i], "--window") == 0)
            offscreen = false;
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    std::string err;
    BenchScene bench;
    if (!bench.Start(offscreen, err)) {
        std::fprintf(stderr, "bench_render: %s\n", err.c_str());
        return 1;
    }
    scene = &bench;
    std::printf("LP_NUM_THREADS=%s, %dx%d on %s\n", std::getenv("LP_NUM_THREADS"), WIDTH, HEIGHT,
                bench.window->videoDriver());
    if (!screenshot.empty()) {
        bench.Frame();
        if (!ImageCodec::WritePngFile(screenshot, bench.renderer->ReadPixels(), err)) {
            std::fprintf(stderr, "bench_render: %s\n", err.c_str());
            return 1;
        }
    }
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scene = nullptr;
    return 0;
}
