#include "RenderTestContext.h"

#include "platform/render/CurvedWorld.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/MeshBuilder.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace dv {
namespace {

using test::FindPixels;
using test::IsBackground;
using test::PixelBox;
using test::RenderTestContext;

Matrix4 At(Vector3 p) { return glm::translate(Matrix4(1.0f), p); }

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl = &RenderTestContext::Get();
        box = gl->renderer->AddMesh(MeshBuilder::Box({1, 1, 1}, {1, 1, 1, 1}));
        ball = gl->renderer->AddMesh(MeshBuilder::Icosphere(0.5f, 1, {1, 1, 1, 1}));
        ramp = gl->renderer->AddMesh(MeshBuilder::Ramp({1, 1, 1}, {1, 1, 1, 1}));
    }
    void TearDown() override {
        for (MeshId id : {box, ball, ramp}) gl->renderer->RemoveMesh(id);
    }
    Renderer& r() { return *gl->renderer; }

    RenderTestContext* gl = nullptr;
    MeshId box = INVALID_MESH, ball = INVALID_MESH, ramp = INVALID_MESH;
};

bool Lit(Rgba8 p) { return !IsBackground(p); }

TEST_F(RendererTest, DrawsAFrameThatIsNotEmpty) {
    gl->BeginFrame({.position = {0, 1, -5}});
    r().DrawMesh(box, At({0, 1, 0}));
    Bitmap frame = gl->EndFrame();
    PixelBox found = FindPixels(frame, Lit);
    EXPECT_GT(found.count, 500);
    EXPECT_TRUE(IsBackground(frame.Pixel(0, 0))) << "the sky around the box stays clear";
    EXPECT_LT(found.left, RenderTestContext::WIDTH / 2);
    EXPECT_GT(found.right, RenderTestContext::WIDTH / 2);
}

// If culling kept the wrong side, the camera would see the inside of the far face, whose
// normal points away from the light: ambient only.
TEST_F(RendererTest, ShowsTheLitFaceTowardsTheCamera) {
    gl->BeginFrame({.position = {0, 0, -4}});
    r().Settings().lightDirection = {0, 0, 1};
    r().Settings().lightColor = {0.75f, 0.75f, 0.75f, 1};
    r().Settings().ambientColor = {0.25f, 0.25f, 0.25f, 1};
    r().DrawMesh(box, At({0, 0, 0}));
    Bitmap frame = gl->EndFrame();
    Rgba8 center = frame.Pixel(RenderTestContext::WIDTH / 2, RenderTestContext::HEIGHT / 2);
    EXPECT_GE(center.r, 250);
}

TEST_F(RendererTest, TintMultipliesAndSeeThroughTintsBlend) {
    gl->BeginFrame({.position = {0, 0, -4}});
    r().Settings().lightDirection = {0, 0, 1};
    r().Settings().lightColor = {0, 0, 0, 1};
    r().Settings().ambientColor = {1, 1, 1, 1};
    r().Settings().clearColor = {0, 0, 1, 1};
    r().DrawMesh(box, At({-1, 0, 0}), {1, 0, 0, 1});
    r().DrawMesh(box, At({1, 0, 0}), {1, 0, 0, 0.5f});
    Bitmap frame = gl->EndFrame();
    int y = RenderTestContext::HEIGHT / 2;
    Rgba8 solid = frame.Pixel(RenderTestContext::WIDTH / 2 - 55, y);
    Rgba8 glass = frame.Pixel(RenderTestContext::WIDTH / 2 + 55, y);
    EXPECT_EQ(solid, (Rgba8{255, 0, 0, 255}));
    EXPECT_NEAR(glass.r, 128, 2);
    EXPECT_NEAR(glass.b, 128, 2) << "half of the blue sky shows through";
}

TEST_F(RendererTest, CurvatureMovesAFarObjectDownByThePredictedPixels) {
    CameraView camera{.position = {0, 2, 0}};
    Vector3 target(0, 2, 40);
    auto centerRow = [&](float curvature, float trimming) {
        gl->BeginFrame(camera);
        r().Settings().curvature = curvature;
        r().Settings().trimming = trimming;
        r().DrawMesh(box, At(target));
        return FindPixels(gl->EndFrame(), Lit);
    };
    PixelBox flat = centerRow(0.0f, 0.1f);
    PixelBox bent = centerRow(2.0f, 0.1f);
    ASSERT_FALSE(flat.Empty());
    ASSERT_FALSE(bent.Empty());
    const int W = RenderTestContext::WIDTH, H = RenderTestContext::HEIGHT;
    float expected = camera.WorldToScreen(CurvedWorld::Bend(target, camera.position, 2.0f, 0.1f), W, H).y -
                     camera.WorldToScreen(target, W, H).y;
    ASSERT_GT(expected, 10.0f) << "3.2 m of drop at 40 m should be plain to see";
    EXPECT_NEAR(bent.CenterY() - flat.CenterY(), expected, 1.0f);
    EXPECT_EQ(bent.left, flat.left) << "the bend only moves things down";
}

TEST_F(RendererTest, GroupsInstancesOfAMeshIntoOneDrawCall) {
    gl->BeginFrame({.position = {0, 5, -30}});
    MeshId meshes[] = {box, ball, ramp};
    for (int i = 0; i < 300; ++i)
        r().DrawMesh(meshes[i % 3], At({static_cast<float>(i % 20) - 10.0f, 0, static_cast<float>(i / 20)}));
    r().DrawMesh(9999, At({0, 0, 0}));  // an id nobody registered
    gl->EndFrame();
    RenderStats stats = r().LastFrameStats();
    EXPECT_EQ(stats.drawCalls, 3);
    EXPECT_EQ(stats.meshInstances, 300);
    EXPECT_EQ(stats.triangles, 100 * (12 + 80 + 8));
}

TEST_F(RendererTest, PassTimingCountsThePixelsEachPassWrote) {
    r().SetPassTiming(true);
    gl->BeginFrame({.position = {0, 0, -4}});
    r().DrawMesh(box, At({0, 0, 0}));
    r().Ui().FillRect({0, 0, 40, 30}, {1, 0, 0, 1});  // in a corner the box does not reach
    Bitmap frame = gl->EndFrame();
    const RenderStats stats = r().LastFrameStats();
    r().SetPassTiming(false);
    auto pass = [&](RenderPass p) { return stats.passes[static_cast<size_t>(p)]; };
    const int boxPixels = FindPixels(frame, [](Rgba8 p) { return p.g > 0; }).count;
    ASSERT_GT(boxPixels, 500);
    EXPECT_EQ(pass(RenderPass::Opaque).samples, uint64_t(boxPixels));
    EXPECT_EQ(pass(RenderPass::Canvas).samples, 40u * 30u);
    EXPECT_EQ(pass(RenderPass::Transparent).samples, 0u);
    EXPECT_EQ(pass(RenderPass::Particles).samples, 0u);
    EXPECT_GE(pass(RenderPass::Opaque).shaded, pass(RenderPass::Opaque).samples);
    for (const PassCost& p : stats.passes) EXPECT_GE(p.ms, 0.0f);
    EXPECT_GT(pass(RenderPass::Opaque).ms, 0.0f);
    // Off again: nothing is measured.
    gl->BeginFrame({.position = {0, 0, -4}});
    gl->EndFrame();
    EXPECT_EQ(r().LastFrameStats().passes[static_cast<size_t>(RenderPass::Opaque)].samples, 0u);
}

TEST_F(RendererTest, LeavesOutCopiesThatCannotShow) {
    auto draw = [&](Color fog) {
        gl->BeginFrame({.position = {0, 0, 0}});
        RenderSettings& s = r().Settings();
        s.fogEnabled = true;
        s.fogStart = 10.0f;
        s.fogEnd = 50.0f;
        s.fogColor = fog;
        r().DrawMesh(box, At({0, 0, 5}));   // ahead
        r().DrawMesh(box, At({0, 0, -5}));  // behind the camera
        r().DrawMesh(box, At({0, 0, 80}));  // past the fog's end
        r().DrawMesh(box, At({40, 0, 5}));  // beside the view
        gl->EndFrame();
        return r().LastFrameStats();
    };
    // Fog in the sky's colour (the test frames' black) paints the far box exactly as sky: it is
    // left out too.
    const RenderStats skyFog = draw({0, 0, 0, 1});
    EXPECT_EQ(skyFog.meshInstances, 1);
    EXPECT_EQ(skyFog.culled, 3);
    // Fog of another colour would show the far box as a patch of that colour: it is drawn.
    const RenderStats redFog = draw({1, 0, 0, 1});
    EXPECT_EQ(redFog.meshInstances, 2);
    EXPECT_EQ(redFog.culled, 2);
}

TEST_F(RendererTest, RenderScaleDrawsTheSceneSmallerAndTheCanvasAtFullSize) {
    auto draw = [&](float scale) {
        gl->BeginFrame({.position = {0, 0, -4}});
        r().Settings().renderScale = scale;
        r().DrawMesh(box, At({0, 0, 0}));
        r().Ui().FillRect({10, 10, 21, 13}, {1, 0, 0, 1});
        return gl->EndFrame();
    };
    const Bitmap full = draw(1.0f);
    EXPECT_EQ(r().LastFrameStats().sceneWidth, RenderTestContext::WIDTH);
    const Bitmap half = draw(0.5f);
    EXPECT_EQ(r().LastFrameStats().sceneWidth, RenderTestContext::WIDTH / 2);
    EXPECT_EQ(r().LastFrameStats().sceneHeight, RenderTestContext::HEIGHT / 2);
    ASSERT_EQ(half.width(), RenderTestContext::WIDTH) << "the frame keeps the window's size";
    // The scene is stretched back into place...
    const auto isBox = [](Rgba8 p) { return p.g > 0; };
    const PixelBox a = FindPixels(full, isBox), b = FindPixels(half, isBox);
    ASSERT_FALSE(a.Empty());
    EXPECT_NEAR(b.left, a.left, 2);
    EXPECT_NEAR(b.right, a.right, 2);
    EXPECT_NEAR(b.top, a.top, 2);
    EXPECT_NEAR(b.bottom, a.bottom, 2);
    // ...while the canvas stays pixel-sharp: exactly its rectangle, no blurred edge.
    const PixelBox red = FindPixels(half, [](Rgba8 p) { return p.r > 0 && p.g == 0; });
    EXPECT_EQ(red.count, 21 * 13);
    EXPECT_EQ(red.left, 10);
    EXPECT_EQ(red.top, 10);
    // Out-of-range scales are kept within bounds.
    draw(0.0f);
    EXPECT_EQ(r().LastFrameStats().sceneWidth, int(RenderTestContext::WIDTH * RenderSettings::MIN_RENDER_SCALE));
}

TEST_F(RendererTest, RemovedMeshesAreSkippedAndIdsReused) {
    MeshId temporary = r().AddMesh(MeshBuilder::Box({1, 1, 1}));
    r().RemoveMesh(temporary);
    EXPECT_FALSE(r().HasMesh(temporary));
    gl->BeginFrame({.position = {0, 0, -4}});
    r().DrawMesh(temporary, At({0, 0, 0}));
    Bitmap frame = gl->EndFrame();
    EXPECT_TRUE(FindPixels(frame, Lit).Empty());
    MeshId again = r().AddMesh(MeshBuilder::Box({1, 1, 1}));
    EXPECT_EQ(again, temporary);
    r().RemoveMesh(again);
}

TEST_F(RendererTest, FogHidesFarObjectsInTheFogColour) {
    gl->BeginFrame({.position = {0, 0, 0}});
    RenderSettings& s = r().Settings();
    s.fogEnabled = true;
    s.fogColor = {0, 1, 0, 1};
    s.fogStart = 10.0f;
    s.fogEnd = 50.0f;
    r().DrawMesh(box, glm::scale(At({0, 0, 80}), Vector3(20.0f)));
    Bitmap frame = gl->EndFrame();
    EXPECT_EQ(frame.Pixel(RenderTestContext::WIDTH / 2, RenderTestContext::HEIGHT / 2), (Rgba8{0, 255, 0, 255}));
}

TEST_F(RendererTest, ParticlesAreCameraFacingDiscsOfTheirWorldSize) {
    CameraView camera{.position = {0, 0, 0}, .rotation = QuaternionFromEuler({0, 30, 0})};
    Vector3 where = camera.position + camera.Forward() * 10.0f;
    Billboard smoke[] = {{where, 2.0f, {1, 1, 1, 1}}};
    gl->BeginFrame(camera);
    r().DrawParticles(smoke, ParticleBlend::Alpha);
    Bitmap frame = gl->EndFrame();
    PixelBox disc = FindPixels(frame, Lit);
    // 2 m across at 10 m: focal length in pixels times 0.2.
    float focal = (RenderTestContext::HEIGHT * 0.5f) / std::tan(glm::radians(30.0f));
    float diameter = 0.2f * focal;
    EXPECT_NEAR(static_cast<float>(disc.right - disc.left + 1), diameter, diameter * 0.1f);
    EXPECT_NEAR(static_cast<float>(disc.bottom - disc.top + 1), diameter, diameter * 0.1f);
    EXPECT_NEAR((disc.left + disc.right) * 0.5f, RenderTestContext::WIDTH * 0.5f, 1.0f);
    EXPECT_TRUE(IsBackground(frame.Pixel(disc.left, disc.top))) << "a disc, not a square";
}

// Additive particles come last: light adds up in any order, even over smoke in front.
TEST_F(RendererTest, AdditiveParticlesAddUpOverAlphaParticles) {
    Vector3 ahead(0, 0, 10);
    Billboard glow[] = {{ahead, 3.0f, {0.3f, 0.3f, 0.3f, 1}}, {ahead, 3.0f, {0.3f, 0.3f, 0.3f, 1}}};
    Billboard dust[] = {{ahead + Vector3(0, 0, -1), 0.5f, {1, 0, 0, 1}}};
    gl->BeginFrame({});
    r().DrawParticles(glow, ParticleBlend::Additive);
    r().DrawParticles(dust, ParticleBlend::Alpha);
    Bitmap frame = gl->EndFrame();
    Rgba8 center = frame.Pixel(RenderTestContext::WIDTH / 2, RenderTestContext::HEIGHT / 2);
    Rgba8 ring = frame.Pixel(RenderTestContext::WIDTH / 2 + 9, RenderTestContext::HEIGHT / 2);  // glow only
    EXPECT_NEAR(ring.g, 153, 3) << "two glows of 0.3 add to 0.6";
    EXPECT_EQ(ring.r, ring.g);
    EXPECT_EQ(center.r, 255) << "red dust plus the glow";
    EXPECT_NEAR(center.g, 153, 3);
    EXPECT_EQ(r().LastFrameStats().drawCalls, 2);
    EXPECT_EQ(r().LastFrameStats().particles, 3);
}

TEST_F(RendererTest, ScreenshotWritesTheFrameAsAValidPng) {
    gl->BeginFrame({.position = {0, 0, -4}});
    r().DrawMesh(box, At({0, 0, 0}), {1, 0.5f, 0, 1});
    Bitmap frame = gl->EndFrame();
    std::string path =
        (std::filesystem::temp_directory_path() / ("dv_shot_" + std::to_string(::getpid()) + ".png")).string();
    std::string err;
    ASSERT_TRUE(ImageCodec::WritePngFile(path, frame, err)) << err;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    DecodedImage decoded = ImageCodec::Decode(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.image.width(), RenderTestContext::WIDTH);
    ASSERT_EQ(decoded.image.height(), RenderTestContext::HEIGHT);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{160, 120}, std::pair{319, 239}})
        EXPECT_EQ(decoded.image.Pixel(x, y), frame.Pixel(x, y));
    EXPECT_FALSE(IsBackground(decoded.image.Pixel(160, 120)));
}

}  // namespace
}  // namespace dv
