// The device latches the window layer feeds: keys, the gamepad and the wheel are latched once
// per frame, so presses between two frames still count and every reader sees the same frame.
#include "platform/engine/input/Gamepad.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/input/Wheel.h"
#include "support/EngineFixture.h"

using namespace dv;
using namespace dv::test;

namespace {

class DevicesTest : public EngineFixture {};

TEST_F(DevicesTest, KeysLatchOncePerFrame) {
    Input::FeedKey(Key::Escape, true);
    Input::FeedKey(Key::Escape, false);  // pressed and let go between two frames
    Input::FeedText("h\xC3\xA9");
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape)) << "nothing changes until the frame latches";
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    ASSERT_EQ(Input::keyboardEventsThisFrame().size(), 3u);
    EXPECT_EQ(Input::keyboardEventsThisFrame()[2].text, "h\xC3\xA9");

    Input::FeedKey(Key::Return, true);
    Step();
    Input::FeedKey(Key::Return, true);  // a second down while held is an auto-repeat
    Step();
    EXPECT_TRUE(Input::GetKey(Key::Return));
    EXPECT_FALSE(Input::GetKeyDown(Key::Return));
    ASSERT_EQ(Input::keyboardEventsThisFrame().size(), 1u);
    EXPECT_TRUE(Input::keyboardEventsThisFrame()[0].repeat);
    Input::ReleaseAllKeys();  // focus lost
    Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Return));
    EXPECT_FALSE(Input::GetKey(Key::Return));
    Step();
    EXPECT_TRUE(Input::keyboardEventsThisFrame().empty());
    EXPECT_FALSE(Input::GetKey(Key::Unknown));
}

TEST_F(DevicesTest, GamepadClampsAxesAndReleasesOnUnplug) {
    struct Case {
        float fed;
        float read;
    };
    const Case cases[] = {{0.5f, 0.5f}, {3.0f, 1.0f}, {-7.0f, -1.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        Input::FeedGamepadAxis(GamepadAxis::RightY, c.fed);
        Step();
        EXPECT_FLOAT_EQ(Input::gamepadAxis(GamepadAxis::RightY), c.read) << c.fed;
    }
    Input::FeedGamepadButton(GamepadButton::South, true);
    Input::FeedGamepadAxis(GamepadAxis::LeftX, -0.9f);
    Step();
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));
    Input::ReleaseGamepad();
    Step();
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::South));
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));
    EXPECT_FLOAT_EQ(Input::gamepadAxis(GamepadAxis::LeftX), 0.0f);
}

TEST_F(DevicesTest, WheelSumsNotchesOfOneFrame) {
    Input::FeedScroll(1.0f);
    Input::FeedScroll(0.5f);
    Input::FeedScroll(INFINITY);
    Step();
    EXPECT_FLOAT_EQ(Input::scrollDelta(), 1.5f);
    Step();
    EXPECT_FLOAT_EQ(Input::scrollDelta(), 0.0f);
}

TEST_F(DevicesTest, ANewEngineForgetsHeldKeys) {
    Input::FeedKey(Key::Left, true);
    Step();
    StartEngine();
    Step();
    EXPECT_FALSE(Input::GetKey(Key::Left));
}

}  // namespace
