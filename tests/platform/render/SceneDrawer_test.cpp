// The bridge from engine scenes to the renderer: a small scene built from components, drawn
// offscreen through SceneDrawer and read back.
#include "RenderTestContext.h"

#include "platform/engine/Core.h"
#include "platform/engine/Shader.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/FocusScope.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/SceneDrawer.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/Texture.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace dv {
namespace {

using test::FindPixels;
using test::IsBackground;
using test::PixelBox;
using test::RenderTestContext;

constexpr int W = RenderTestContext::WIDTH, H = RenderTestContext::HEIGHT;

class SceneDrawerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        gl = &RenderTestContext::Get();
        drawer = std::make_unique<SceneDrawer>(*gl->renderer);
        drawer->SetFont(gl->font.get());
        Shader::SetGlobalFloat(CurvedWorld::CURVATURE_NAME, 0.0f);
        Shader::SetGlobalFloat(CurvedWorld::TRIMMING_NAME, 0.0f);
        // Black sky, no fog, light from behind the camera: plain colours to look for.
        auto* look = GameObject::Create("Look")->AddComponent<SceneLighting>();
        look->skyColor = {0, 0, 0, 1};
        look->fog = false;
        look->ambientColor = {1, 1, 1, 1};
        look->lightColor = {0, 0, 0, 1};
        camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        camera->transform()->SetPosition({0, 1, -10});
    }
    void TearDown() override {
        Shader::SetGlobalFloat(CurvedWorld::CURVATURE_NAME, 0.0f);
        Shader::SetGlobalFloat(CurvedWorld::TRIMMING_NAME, 0.0f);
        drawer.reset();
        EngineFixture::TearDown();
    }
    MeshRenderer* Place(const SharedMesh& mesh, Vector3 at, Color tint = {}) {
        auto* r = GameObject::Create("Shape")->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->color = tint;
        r->transform()->SetPosition(at);
        return r;
    }
    Bitmap Frame() {
        drawer->Draw(W, H);
        return gl->renderer->ReadPixels();
    }

    RenderTestContext* gl = nullptr;
    std::unique_ptr<SceneDrawer> drawer;
    Camera* camera = nullptr;
    SharedMesh cube = MakeSharedMesh(MeshBuilder::Box({1, 1, 1}, {1, 1, 1, 1}));
};

bool Red(Rgba8 p) { return p.r > 200 && p.g < 60 && p.b < 60; }

TEST_F(SceneDrawerTest, DrawsVisibleMeshRenderersAtTheirTransforms) {
    Place(cube, {0, 1, 0}, {1, 0, 0, 1});
    Bitmap frame = Frame();
    PixelBox red = FindPixels(frame, Red);
    ASSERT_GT(red.count, 300) << "the frame is not empty";
    EXPECT_NEAR((red.left + red.right) / 2.0f, W / 2.0f, 2.0f) << "straight ahead of the camera";
    EXPECT_TRUE(IsBackground(frame.Pixel(2, 2)));

    // Hidden, disabled or on an inactive object: not drawn.
    MeshRenderer* r = FindObjectOfType<MeshRenderer>();
    r->visible = false;
    EXPECT_EQ(FindPixels(Frame(), Red).count, 0);
    r->visible = true;
    r->gameObject()->SetActive(false);
    EXPECT_EQ(FindPixels(Frame(), Red).count, 0);
}

TEST_F(SceneDrawerTest, CopiesOfOneMeshShareOneInstancedDraw) {
    for (int i = 0; i < 60; ++i) Place(cube, {(i % 10 - 4.5f) * 1.5f, (i / 10) * 1.2f, 10.0f});
    Frame();
    EXPECT_EQ(drawer->lastStats().meshRenderers, 60);
    EXPECT_EQ(drawer->lastStats().distinctMeshes, 1);
    EXPECT_EQ(gl->renderer->LastFrameStats().drawCalls, 1);

    // Once nothing holds the mesh any more it leaves the GPU.
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) Destroy(r->gameObject());
    Step(1);
    cube.reset();
    for (int i = 0; i < 120; ++i) drawer->Draw(W, H);
    EXPECT_EQ(drawer->lastStats().distinctMeshes, 0);
}

// A scene change lets go of the old scene's meshes on the GPU at its first frame, not at the
// next sweep, so the two scenes' meshes are never held together for long.
TEST_F(SceneDrawerTest, ASceneChangeLetsGoOfTheOldScenesMeshesAtOnce) {
    SceneManager::Register("With", 0, [&] {
        GameObject::Create("Main Camera")->AddComponent<Camera>()->transform()->SetPosition({0, 1, -10});
        Place(cube, {0, 1, 0});
    });
    SceneManager::Register("Without", 1, [] {});
    ASSERT_TRUE(SceneManager::LoadSceneNow("With"));
    Frame();
    EXPECT_EQ(drawer->lastStats().distinctMeshes, 1);
    cube.reset();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Without"));
    Frame();
    EXPECT_EQ(drawer->lastStats().distinctMeshes, 0);
}

// The curved world: with "_Curvature" 2 and "_Trimming" 0.1 a cube 30 m ahead of the camera
// sinks by 0.002 x 30² = 1.8 m, which the camera sees as the screen shift of that drop.
TEST_F(SceneDrawerTest, TheBendMovesAFarObjectDownByTheExpectedAmount) {
    const Vector3 far{0, 1, 20};
    Place(cube, far, {1, 0, 0, 1});
    const float flatY = FindPixels(Frame(), Red).CenterY();
    Shader::SetGlobalFloat(CurvedWorld::CURVATURE_NAME, 2.0f);
    Shader::SetGlobalFloat(CurvedWorld::TRIMMING_NAME, 0.1f);
    PixelBox bent = FindPixels(Frame(), Red);
    ASSERT_GT(bent.count, 0);
    const CameraView view = camera->View();
    const Vector3 bentCenter = CurvedWorld::Bend(far, view.position, 2.0f, 0.1f);
    EXPECT_FLOAT_EQ(far.y - bentCenter.y, 1.8f);
    const float expectedShift = view.WorldToScreen(bentCenter, W, H).y - view.WorldToScreen(far, W, H).y;
    EXPECT_GT(expectedShift, 10.0f);
    EXPECT_NEAR(bent.CenterY() - flatY, expectedShift, 1.5f);
}

TEST_F(SceneDrawerTest, ATextLabelsPixelsAppearInsideItsRectangle) {
    auto* root = GameObject::Create("HUD");
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->referenceResolution = {static_cast<float>(W), static_cast<float>(H)};
    auto* rt = ui::RectTransform::Create("Label", root->transform());
    rt->anchorMin = rt->anchorMax = {0, 1};  // top-left corner
    rt->pivot = {0, 1};
    rt->anchoredPosition = {20, -30};
    rt->sizeDelta = {160, 40};
    auto* label = rt->gameObject()->AddComponent<ui::Text>();
    label->SetText("HELLO");
    label->fontSize = 28;
    label->color = {0, 1, 0, 1};
    Step(1);
    Bitmap frame = Frame();
    PixelBox green = FindPixels(frame, [](Rgba8 p) { return p.g > 200 && p.r < 80 && p.b < 80; });
    ASSERT_GT(green.count, 100);
    // The rectangle in top-down pixels: x 20 ... 180, y 30 ... 70.
    EXPECT_GE(green.left, 20);
    EXPECT_LE(green.right, 180);
    EXPECT_GE(green.top, 30);
    EXPECT_LE(green.bottom, 70);
    label->gameObject()->SetActive(false);
    EXPECT_EQ(FindPixels(Frame(), [](Rgba8 p) { return p.g > 200 && p.r < 80; }).count, 0);
}

// An atlas of two 16 x 16 cells, red and blue; the blue one framed in white for 9-slicing.
std::shared_ptr<Texture2D> TwoCellAtlas() {
    auto atlas = std::make_shared<Texture2D>(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool frame = x >= 16 && (x < 20 || x >= 28 || y < 4 || y >= 12);
            if (x < 16)
                atlas->SetPixelRgba(x, y, 255, 0, 0, 255);
            else if (frame)
                atlas->SetPixelRgba(x, y, 255, 255, 255, 255);
            else
                atlas->SetPixelRgba(x, y, 0, 0, 255, 255);
        }
    return atlas;
}

TEST_F(SceneDrawerTest, ImagesShowTheirAtlasCellSlicedOrFilled) {
    camera->SetEnabled(false);
    auto* root = GameObject::Create("HUD");
    root->AddComponent<ui::Canvas>()->referenceResolution = {static_cast<float>(W), static_cast<float>(H)};
    auto* rt = ui::RectTransform::Create("Panel", root->transform());
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->anchoredPosition = {40, -40};  // top-down: x 40 ... 240, y 40 ... 120
    rt->sizeDelta = {200, 80};
    auto* image = rt->gameObject()->AddComponent<ui::Image>();
    image->sprite = Sprite::Create(TwoCellAtlas(), {16, 0, 16, 16}, {0.5f, 0.5f}, {4, 4, 4, 4});
    image->type = ui::ImageType::Sliced;
    Step(1);
    Bitmap frame = Frame();
    auto blue = [](Rgba8 p) { return p.b > 200 && p.r < 60; };
    auto white = [](Rgba8 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_EQ(FindPixels(frame, Red).count, 0) << "nothing of the neighbouring cell";
    const PixelBox inside = FindPixels(frame, blue);
    EXPECT_GE(inside.left, 44);
    EXPECT_LE(inside.right, 236);
    const PixelBox border = FindPixels(frame, white);
    EXPECT_EQ(border.left, 40);
    EXPECT_EQ(border.right, 239);
    EXPECT_TRUE(blue(frame.Pixel(140, 80))) << "the centre stretches";
    EXPECT_TRUE(white(frame.Pixel(41, 80))) << "the frame keeps its 4 pixels";
    EXPECT_FALSE(white(frame.Pixel(46, 80)));

    image->type = ui::ImageType::Filled;
    image->fillAmount = 0.5f;
    const PixelBox half = FindPixels(Frame(), [](Rgba8 p) { return p.b > 200 || p.r > 200; });
    EXPECT_EQ(half.left, 40);
    EXPECT_NEAR(half.right, 139, 1);
}

// A picture's transparent margin and a graphic of alpha 0 cannot change a pixel: the quads
// sent to the GPU leave them out, and the frame is what the whole quad would have drawn.
TEST_F(SceneDrawerTest, TransparentMarginsAndInvisibleGraphicsAreNotDrawn) {
    camera->SetEnabled(false);
    auto picture = std::make_shared<Texture2D>(16, 16);  // transparent but for texels 6 ... 9
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 10; ++x) picture->SetPixelRgba(x, y, 255, 200, 0, 255);
    auto* root = GameObject::Create("HUD");
    root->AddComponent<ui::Canvas>()->referenceResolution = {static_cast<float>(W), static_cast<float>(H)};
    auto place = [&](const char* name, Vector2 at) {
        auto* rt = ui::RectTransform::Create(name, root->transform());
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->anchoredPosition = at;
        rt->sizeDelta = {160, 160};
        return rt->gameObject()->AddComponent<ui::Image>();
    };
    place("Picture", {20, -20})->sprite = Sprite::Create(picture);
    place("Hidden", {100, -40})->color = {1, 1, 1, 0};
    Step(1);
    const Bitmap trimmed = Frame();
    const Canvas& ui = gl->renderer->Ui();
    ASSERT_EQ(ui.QuadCount(), 1u) << "the hidden rectangle is not drawn";
    const float width = ui.vertices()[1].x - ui.vertices()[0].x;
    EXPECT_NEAR(width, 160.0f * 6.0f / 16.0f, 0.01f) << "four texels of ink and one of margin each side";

    // The whole quad, drawn straight on the canvas, gives the same picture.
    Bitmap pixels(16, 16);
    std::memcpy(pixels.data(), picture->pixels().data(), pixels.byteSize());
    const auto texture = Texture::FromImage(pixels);
    gl->renderer->BeginFrame(W, H, {});
    gl->renderer->Ui().DrawImage({20, 20, 160, 160}, texture.get());
    gl->renderer->EndFrame();
    const Bitmap whole = gl->renderer->ReadPixels();
    int worst = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Rgba8 a = trimmed.Pixel(x, y), b = whole.Pixel(x, y);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    EXPECT_LE(worst, 2) << "no more than rounding between the two quads";
    EXPECT_GT(FindPixels(trimmed, [](Rgba8 p) { return p.r > 200 && p.g > 150; }).count, 1000);
}

TEST_F(SceneDrawerTest, DrawsTheLiveParticlesOfActiveSystems) {
    auto* go = GameObject::Create("Sparks");
    go->transform()->SetPosition({0, 1, 0});
    auto* sparks = go->AddComponent<ParticleSystem>();
    sparks->playOnAwake = false;
    sparks->startSpeed = FloatRange{0.0f};
    sparks->startColor = {1, 0, 0, 1};
    go->AddComponent<ParticleRenderer>()->blend = ParticleBlend::Additive;
    sparks->Emit(25);
    Bitmap frame = Frame();
    EXPECT_EQ(drawer->lastStats().particles, 25);
    EXPECT_GT(FindPixels(frame, [](Rgba8 p) { return p.r > 100 && p.g < 40; }).count, 20);
    go->SetActive(false);
    Frame();
    EXPECT_EQ(drawer->lastStats().particles, 0);
}

TEST_F(SceneDrawerTest, WithoutACameraOnlyTheSkyAndUiAreDrawn) {
    Place(cube, {0, 1, 0}, {1, 0, 0, 1});
    camera->SetEnabled(false);
    EXPECT_EQ(FindPixels(Frame(), Red).count, 0);
    EXPECT_EQ(Camera::main(), nullptr);
}

// The keyboard focus: a ring around the focused button while the focus shows, drawn under
// whatever the UI draws after the button.
TEST_F(SceneDrawerTest, TheFocusRingSurroundsTheFocusedButton) {
    camera->SetEnabled(false);
    auto* root = GameObject::Create("Menu");
    root->AddComponent<ui::Canvas>()->referenceResolution = {static_cast<float>(W), static_cast<float>(H)};
    root->AddComponent<ui::FocusScope>();
    auto* rt = ui::RectTransform::Create("Play", root->transform());
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->anchoredPosition = {100, -80};  // top-down: x 100 ... 220, y 80 ... 140
    rt->sizeDelta = {120, 60};
    rt->gameObject()->AddComponent<ui::Image>()->color = {0, 0, 1, 1};
    auto* button = rt->gameObject()->AddComponent<ui::Button>();
    Step(1);
    ASSERT_EQ(ui::EventSystem::selected(), button);
    auto gold = [](Rgba8 p) { return p.r > 200 && p.g > 150 && p.b < 120; };
    EXPECT_EQ(FindPixels(Frame(), gold).count, 0) << "hidden until a key is used";

    ui::EventSystem::SetFocusVisible(true);
    const Bitmap frame = Frame();
    const PixelBox ring = FindPixels(frame, gold);
    ASSERT_GT(ring.count, 200);
    const ui::FocusRing& look = ui::focusRing();
    // Around the button, `gap` clear of it, on all four sides.
    EXPECT_NEAR(ring.left, 100 - look.gap - look.thickness, 3);
    EXPECT_NEAR(ring.right, 220 + look.gap + look.thickness, 3);
    EXPECT_NEAR(ring.top, 80 - look.gap - look.thickness, 3);
    EXPECT_NEAR(ring.bottom, 140 + look.gap + look.thickness, 3);
    for (int y = 80; y < 140; ++y)
        for (int x = 100; x < 220; ++x) ASSERT_FALSE(gold(frame.Pixel(x, y))) << x << ", " << y;

    // A window drawn after the button covers the ring too.
    auto* cover = ui::RectTransform::Create("Window", root->transform());
    cover->StretchToParent();
    cover->gameObject()->AddComponent<ui::Image>()->color = {0.2f, 0.2f, 0.2f, 1};
    EXPECT_EQ(FindPixels(Frame(), gold).count, 0);
}

}  // namespace
}  // namespace dv
