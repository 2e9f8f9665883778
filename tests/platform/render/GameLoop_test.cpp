// GameLoop: a real window (the offscreen driver here; a display under DISPLAY with
// SDL_VIDEODRIVER=x11) running engine frames, drawing the scene, the pause hook on focus
// loss, quitting, and screenshots.
#include "RenderTestContext.h"

#include "platform/engine/Application.h"
#include "platform/engine/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/GameLoop.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneLighting.h"
#include "support/EngineFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace dv {
namespace {

class GameLoopTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string err;
        loop = GameLoop::Create(
            engine(), {.window = {.title = "Dronvik test", .width = 320, .height = 240, .vsync = false}}, err);
        ASSERT_TRUE(loop) << err;
        auto* look = GameObject::Create("Look")->AddComponent<SceneLighting>();
        look->skyColor = {0, 0, 0, 1};
        look->fog = false;
        auto* eye = GameObject::Create("Main Camera")->AddComponent<Camera>();
        eye->transform()->SetPosition({0, 1, -5});
        auto* cube = GameObject::Create("Cube")->AddComponent<MeshRenderer>();
        cube->mesh = MakeSharedMesh(MeshBuilder::Box({1, 1, 1}, {1, 0.1f, 0.1f, 1}));
        cube->transform()->SetPosition({0, 1, 0});
    }
    void TearDown() override {
        loop.reset();
        GameLoop::SetPauseHook(nullptr);
        // Other tests of this program draw on the shared context; make it current again.
        if (auto* gl = test::RenderTestContext::Existing()) gl->window->MakeCurrent();
        EngineFixture::TearDown();
    }
    static void Push(uint32_t type, uint8_t windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_WINDOWEVENT) {
            e.window.event = windowEvent;
            e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        }
        SDL_PushEvent(&e);
    }

    std::unique_ptr<GameLoop> loop;
};

// The automatic render scale follows the frame times the loop is given (here they do not
// improve, so the step down is tried and undone), except in fixed-step runs, whose pictures
// must replay exactly.
TEST_F(GameLoopTest, AutomaticRenderScaleLowersTheSceneOnSlowFramesOnly) {
    for (int fixedFps : {0, 60}) {
        loop.reset();
        std::string err;
        loop = GameLoop::Create(engine(),
                                {.window = {.width = 320, .height = 240, .vsync = false},
                                 .fixedFps = fixedFps,
                                 .renderScale = GameLoopSettings::AUTO_RENDER_SCALE},
                                err);
        ASSERT_TRUE(loop) << err;
        int narrowest = 320;
        for (int i = 0; i < 90; ++i) {
            ASSERT_TRUE(loop->RunFrame(1.0 / 30.0));
            narrowest = std::min(narrowest, loop->renderer().LastFrameStats().sceneWidth);
        }
        if (fixedFps) {
            EXPECT_EQ(narrowest, 320);
        } else {
            EXPECT_LT(narrowest, 320) << "30 fps is under the target of 60: a smaller scene is tried";
        }
    }
}

TEST_F(GameLoopTest, RunsEngineFramesAndShowsTheScene) {
    EXPECT_EQ(GameLoop::current(), loop.get());
    const uint64_t before = engine().frameCount();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop->RunFrame(1.0 / 60.0));
    EXPECT_EQ(engine().frameCount(), before + 3);
    EXPECT_EQ(Screen::width(), loop->window().drawableSize().width);

    Bitmap shot = loop->CaptureScreen();
    ASSERT_EQ(shot.width(), loop->window().drawableSize().width);
    const test::PixelBox red = test::FindPixels(shot, [](Rgba8 p) { return p.r > 120 && p.g < 40; });
    EXPECT_GT(red.count, 200) << "the cube is on screen";

    // DRONVIK_TEST_SCREENSHOT_DIR keeps the picture for a person to look at (a run on a display).
    const char* keep = std::getenv("DRONVIK_TEST_SCREENSHOT_DIR");
    const std::string path = (keep && *keep ? std::string(keep) : dataDir()) + "/game_loop.png";
    std::string err;
    ASSERT_TRUE(loop->SaveScreenshot(path, err)) << err;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedImage png = ImageCodec::Decode(bytes);
    ASSERT_TRUE(png.ok()) << png.error;
    EXPECT_EQ(png.image.width(), shot.width());
    EXPECT_EQ(png.image.Pixel(shot.width() / 2, shot.height() / 2), shot.Pixel(shot.width() / 2, shot.height() / 2));
}

TEST_F(GameLoopTest, FocusLossCallsThePauseHookAndQuitEndsTheLoop) {
    int pauses = 0;
    GameLoop::SetPauseHook([&] { ++pauses; });
    ASSERT_TRUE(loop->RunFrame(1.0 / 60.0));
    EXPECT_TRUE(Application::isFocused());
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(loop->RunFrame(1.0 / 60.0));
    EXPECT_EQ(pauses, 1);
    EXPECT_FALSE(Application::isFocused()) << "the game knows its window is in the background";
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(loop->RunFrame(1.0 / 60.0));
    EXPECT_TRUE(Application::isFocused());

    Push(SDL_QUIT);
    loop->Run();
    EXPECT_TRUE(engine().quitRequested());
    EXPECT_FALSE(loop->RunFrame(1.0 / 60.0)) << "nothing runs after quitting";
}

TEST_F(GameLoopTest, OnlyOneLoopAtATime) {
    std::string err;
    EXPECT_FALSE(GameLoop::Create(engine(), {}, err));
    EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace dv
