// DeviceFeed: window events reach the engine's pointer, keyboard and gamepad as the game reads
// them, with the pointer's origin at the lower-left.
#include "platform/render/DeviceFeed.h"
#include "platform/engine/Core.h"
#include "platform/engine/input/Gamepad.h"
#include "platform/engine/input/Keyboard.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

constexpr int SCREEN_H = 240;

WindowEvent Mouse(WindowEventType type, float x, float y) {
    WindowEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = MouseButton::Left;
    return e;
}

WindowEvent KeyEvent(KeyCode key, bool down) {
    WindowEvent e;
    e.type = down ? WindowEventType::KeyDown : WindowEventType::KeyUp;
    e.key = key;
    return e;
}

class DeviceFeedTest : public test::EngineFixture {
protected:
    void Feed(std::initializer_list<WindowEvent> events) {
        std::vector<WindowEvent> list(events);
        feed.Feed(list, SCREEN_H);
        Step(1);
    }
    DeviceFeed feed;
};

TEST_F(DeviceFeedTest, MouseAndTouchDriveThePrimaryPointer) {
    Feed({Mouse(WindowEventType::MouseDown, 100, 50)});
    EXPECT_TRUE(Input::GetPrimaryDown());
    EXPECT_EQ(Input::primaryPosition(), Vector2(100, SCREEN_H - 50));
    Feed({Mouse(WindowEventType::MouseUp, 110, 60)});
    EXPECT_TRUE(Input::GetPrimaryUp());

    // A click that starts and ends between two frames is still a press.
    Feed({Mouse(WindowEventType::MouseDown, 10, 10), Mouse(WindowEventType::MouseUp, 10, 10)});
    EXPECT_TRUE(Input::GetPrimaryDown());

    // The first finger is the pointer; a second one changes nothing.
    WindowEvent f1{.type = WindowEventType::FingerDown, .x = 30, .y = 40, .fingerId = 7};
    WindowEvent f2{.type = WindowEventType::FingerDown, .x = 200, .y = 200, .fingerId = 8};
    Step(2);
    Feed({f1, f2});
    EXPECT_TRUE(Input::GetPrimaryHeld());
    EXPECT_EQ(Input::primaryPosition(), Vector2(30, SCREEN_H - 40));
    f2.type = WindowEventType::FingerUp;
    Feed({f2});
    EXPECT_TRUE(Input::GetPrimaryHeld());
    f1.type = WindowEventType::FingerUp;
    Feed({f1});
    EXPECT_FALSE(Input::GetPrimaryHeld());
}

TEST_F(DeviceFeedTest, KeysAndPadReachTheirLatches) {
    Feed({KeyEvent(KeyCode::Left, true), KeyEvent(KeyCode::Enter, true), KeyEvent(KeyCode::W, true)});
    EXPECT_TRUE(Input::GetKeyDown(Key::Left));
    EXPECT_TRUE(Input::GetKeyDown(Key::Return));
    EXPECT_TRUE(Input::GetKeyDown(Key::W));

    WindowEvent start{
        .type = WindowEventType::ControllerButtonDown, .controllerId = 3, .controllerButton = ControllerButton::Start};
    WindowEvent stick{.type = WindowEventType::ControllerAxis,
                      .controllerId = 3,
                      .controllerAxis = ControllerAxis::LeftY,
                      .value = 0.8f};
    Feed({start, stick});
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::Start));
    EXPECT_FLOAT_EQ(Input::gamepadAxis(GamepadAxis::LeftY), -0.8f) << "the platform's downward stick y is flipped";

    // Leaving the window lets go of everything held.
    Feed({Mouse(WindowEventType::MouseDown, 5, 5)});
    Feed({WindowEvent{.type = WindowEventType::FocusLost}});
    EXPECT_FALSE(Input::GetKey(Key::Left));
    EXPECT_FALSE(Input::GetPrimaryHeld());
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::Start));
    EXPECT_FLOAT_EQ(Input::gamepadAxis(GamepadAxis::LeftY), 0.0f);
}

}  // namespace
}  // namespace dv
