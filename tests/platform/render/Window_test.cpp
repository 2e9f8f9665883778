#include "RenderTestContext.h"

#include "platform/render/WindowIcon.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>

namespace dv {
namespace {

using test::RenderTestContext;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = RenderTestContext::Get().window.get();
        std::vector<WindowEvent> drained;
        window->PollEvents(drained);
    }
    std::vector<WindowEvent> Deliver(std::initializer_list<SDL_Event> events) {
        for (SDL_Event e : events) SDL_PushEvent(&e);
        std::vector<WindowEvent> out;
        window->PollEvents(out);
        return out;
    }
    Window* window = nullptr;
};

SDL_Event MouseButton(uint32_t type, int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event KeyEvent(uint32_t type, SDL_Keycode key, int repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = static_cast<uint8_t>(repeat);
    return e;
}

TEST_F(WindowTest, OffscreenWindowHasTheAskedSizeAndAGlContext) {
    EXPECT_TRUE(window->isOffscreen());
    EXPECT_EQ(window->drawableSize(), (PixelSize{RenderTestContext::WIDTH, RenderTestContext::HEIGHT}));
    EXPECT_FLOAT_EQ(window->pixelScale(), 1.0f);
}

TEST_F(WindowTest, TranslatesPointerEventsAndDropsMouseEchoesOfTouches) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.5f;
    auto events = Deliver(
        {MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), MouseButton(SDL_MOUSEBUTTONUP, 10, 20, SDL_TOUCH_MOUSEID), finger});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, WindowEventType::MouseDown);
    EXPECT_EQ(events[0].button, dv::MouseButton::Left);
    EXPECT_EQ(events[0].x, 10.0f);
    EXPECT_EQ(events[0].y, 20.0f);
    EXPECT_EQ(events[1].type, WindowEventType::FingerDown);
    EXPECT_EQ(events[1].fingerId, 7);
    EXPECT_FLOAT_EQ(events[1].x, RenderTestContext::WIDTH * 0.25f);
    EXPECT_FLOAT_EQ(events[1].y, RenderTestContext::HEIGHT * 0.5f);
}

TEST_F(WindowTest, TranslatesKeysTheGameListensFor) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const Case cases[] = {
        {SDLK_LEFT, KeyCode::Left},     {SDLK_RIGHT, KeyCode::Right},  {SDLK_UP, KeyCode::Up},
        {SDLK_DOWN, KeyCode::Down},     {SDLK_w, KeyCode::W},          {SDLK_a, KeyCode::A},
        {SDLK_s, KeyCode::S},           {SDLK_d, KeyCode::D},          {SDLK_p, KeyCode::P},
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_RETURN, KeyCode::Enter}, {SDLK_KP_ENTER, KeyCode::Enter},
        {SDLK_SPACE, KeyCode::Space},   {SDLK_7, KeyCode::Num7},       {SDLK_F5, KeyCode::F5}};
    for (const Case& c : cases) {
        auto events = Deliver({KeyEvent(SDL_KEYDOWN, c.sdl, 1)});
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].key, c.key) << SDL_GetKeyName(c.sdl);
        EXPECT_TRUE(events[0].repeat);
    }
}

TEST_F(WindowTest, TranslatesControllerFocusTextAndQuit) {
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.which = 3;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.which = 3;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    axis.caxis.value = -32768;
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\xC3\xA9");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    auto events = Deliver({button, axis, focus, text, quit});
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, WindowEventType::ControllerButtonDown);
    EXPECT_EQ(events[0].controllerButton, ControllerButton::Start);
    EXPECT_EQ(events[0].controllerId, 3);
    EXPECT_EQ(events[1].controllerAxis, ControllerAxis::LeftX);
    EXPECT_FLOAT_EQ(events[1].value, -1.0f);
    EXPECT_EQ(events[2].type, WindowEventType::FocusLost);
    EXPECT_EQ(events[3].text, "\xC3\xA9");
    EXPECT_EQ(events[4].type, WindowEventType::Quit);
    EXPECT_TRUE(window->quitRequested());
}

TEST_F(WindowTest, F11TogglesFullscreen) {
    ASSERT_FALSE(window->isFullscreen());
    Deliver({KeyEvent(SDL_KEYDOWN, SDLK_F11)});
    EXPECT_TRUE(window->isFullscreen());
    Deliver({KeyEvent(SDL_KEYDOWN, SDLK_F11, 1)});
    EXPECT_TRUE(window->isFullscreen()) << "a held key does not flip it back";
    Deliver({KeyEvent(SDL_KEYDOWN, SDLK_F11)});
    EXPECT_FALSE(window->isFullscreen());
    window->SetSize(RenderTestContext::WIDTH, RenderTestContext::HEIGHT);
    std::vector<WindowEvent> drained;
    window->PollEvents(drained);
    EXPECT_EQ(window->drawableSize(), (PixelSize{RenderTestContext::WIDTH, RenderTestContext::HEIGHT}));
}

TEST_F(WindowTest, OffscreenSwapKeepsAtMostOneFrameInFlight) {
    // Nothing throttles the offscreen driver: unless the swap waits, frames queue up in the
    // driver (with their memory) as fast as the CPU can make them.
    Renderer& renderer = *RenderTestContext::Get().renderer;
    GLsync previous = nullptr;
    for (int frame = 0; frame < 4; ++frame) {
        renderer.BeginFrame(RenderTestContext::WIDTH, RenderTestContext::HEIGHT, CameraView{});
        // Enough blended fill that the rasteriser is still busy when the CPU is done.
        for (int layer = 0; layer < 300; ++layer)
            renderer.Ui().FillRect({0, 0, RenderTestContext::WIDTH, RenderTestContext::HEIGHT}, {1, 1, 1, 0.01f});
        renderer.EndFrame();
        GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        window->SwapBuffers();
        if (previous) {
            const GLenum state = glClientWaitSync(previous, 0, 0);
            EXPECT_TRUE(state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED)
                << "frame " << frame - 1 << " still queued after frame " << frame << " was shown";
            glDeleteSync(previous);
        }
        previous = drawn;
    }
    glDeleteSync(previous);
}

TEST(WindowIconTest, IsARoundedOpaqueSquare) {
    Bitmap icon = WindowIcon::Generate(64);
    ASSERT_EQ(icon.width(), 64);
    EXPECT_EQ(icon.Pixel(0, 0).a, 0) << "rounded corners";
    EXPECT_EQ(icon.Pixel(32, 32).a, 255);
    EXPECT_EQ(icon.Pixel(32, 1).a, 255);
}

}  // namespace
}  // namespace dv
