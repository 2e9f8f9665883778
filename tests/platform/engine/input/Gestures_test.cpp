// The gesture source: swipes and taps from pointer drags at the distance and time limits,
// from keys and from the gamepad, one event per physical gesture.
#include "platform/engine/input/Gestures.h"
#include "platform/engine/input/Gamepad.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/PointerHandler.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace dv;
using namespace dv::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const char* Name(SwipeDirection d) {
    switch (d) {
        case SwipeDirection::Up: return "up";
        case SwipeDirection::Down: return "down";
        case SwipeDirection::Left: return "left";
        case SwipeDirection::Right: return "right";
    }
    return "?";
}

// 1000 x 500 screen: a swipe needs 40 px, a tap stays within 15 px.
class GestureTest : public EngineFixture {
protected:
    GestureTest() { frameTime = 0.05; }
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSize(1000, 500);
        Gestures::onSwipeUp.AddListener([this] { heard.push_back("up"); });
        Gestures::onSwipeDown.AddListener([this] { heard.push_back("down"); });
        Gestures::onSwipeLeft.AddListener([this] { heard.push_back("left"); });
        Gestures::onSwipeRight.AddListener([this] { heard.push_back("right"); });
        Gestures::onTap.AddListener([this] { heard.push_back("tap"); });
        Gestures::onDoubleTap.AddListener([this] { heard.push_back("double"); });
        Gestures::onSwipe.AddListener([this](SwipeDirection d, GestureSource s) {
            sources.push_back(std::string(Name(d)) + (s == GestureSource::Pointer    ? "/pointer"
                                                      : s == GestureSource::Keyboard ? "/keys"
                                                                                     : "/pad"));
        });
    }
    void TearDown() override {
        Screen::SetSize(1280, 720);
        EngineFixture::TearDown();
    }
    // Presses at `from`, then moves in a straight line to `to` over `frames` frames, then lets go.
    void Drag(Vector2 from, Vector2 to, int frames) {
        PointerDown(from);
        Step();
        for (int i = 1; i <= frames; ++i) {
            PointerHold(from + (to - from) * (static_cast<float>(i) / frames));
            Step();
        }
        PointerUp();
        Step();
    }
    std::vector<std::string> heard;
    std::vector<std::string> sources;
};

TEST_F(GestureTest, PointerDragsAtTheLimits) {
    const Vector2 o{500, 250};
    struct Case {
        Vector2 delta;
        int frames;
        std::vector<std::string> expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{41, 0}, 2, {"right"}, "just over the distance"},
        {{39, 0}, 2, {}, "just under the distance (and too far for a tap)"},
        {{0, 40}, 1, {"up"}, "exactly the distance"},
        {{0, -80}, 4, {"down"}, "down"},
        {{-100, 60}, 3, {"left"}, "the larger component decides"},
        {{50, 50}, 3, {"right"}, "exactly diagonal counts as sideways"},
        {{400, 0}, 10, {"right"}, "a long drag raises one swipe"},
        {{40, 0}, 10, {"right"}, "reaches the distance at 0.5 s, the time limit"},
        {{43, 0}, 11, {}, "too slow: 39 px at 0.5 s, 43 px at 0.55 s"},
        {{4, 3}, 1, {"tap"}, "barely moved: a tap"},
    };
    for (const Case& c : cases) {
        heard.clear();
        Drag(o, o + c.delta, c.frames);
        Step(10);  // apart from the next case, so no double tap
        EXPECT_EQ(heard, c.expected) << c.what;
    }
}

TEST_F(GestureTest, TapsAndDoubleTaps) {
    const Vector2 at{300, 300};
    Drag(at, at, 1);  // tap
    Step(2);
    Drag(at + Vector2{5, 0}, at + Vector2{5, 0}, 1);  // within 0.3 s: double
    Step(20);
    Drag(at, at, 1);  // a new single tap
    Step(20);
    PointerDown(at);  // held too long for a tap
    Step(8);
    PointerUp();
    Step(20);
    Input::FeedPrimaryTap(at);  // pressed and let go between two frames
    Step(3);
    EXPECT_THAT(heard, ElementsAre("tap", "double", "tap", "tap"));
}

TEST_F(GestureTest, SwipesWorkWhileTimeStandsStill) {
    engine().SetTimeScale(0.0f);
    Drag({500, 250}, {500, 150}, 3);
    EXPECT_THAT(heard, ElementsAre("down"));
    EXPECT_THAT(sources, ElementsAre("down/pointer"));
}

TEST_F(GestureTest, KeysRaiseOneEventPerPress) {
    struct Case {
        Key key;
        const char* expected;
    };
    const Case cases[] = {
        {Key::Up, "up"},  {Key::W, "up"},        {Key::Down, "down"}, {Key::S, "down"},    {Key::Left, "left"},
        {Key::A, "left"}, {Key::Right, "right"}, {Key::D, "right"},   {Key::Space, "tap"}, {Key::Return, "tap"},
    };
    for (const Case& c : cases) {
        heard.clear();
        Input::FeedKey(c.key, true);
        Step();
        Input::FeedKey(c.key, true, true);  // auto-repeats while held
        Input::FeedKey(c.key, true, true);
        Step(3);
        Input::FeedKey(c.key, false);
        Step();
        EXPECT_THAT(heard, ElementsAre(c.expected)) << static_cast<int>(c.key);
    }
    heard.clear();
    Input::FeedKey(Key::Left, true);  // pressed, released and pressed again between two frames
    Input::FeedKey(Key::Left, false);
    Input::FeedKey(Key::Left, true);
    Input::FeedKey(Key::Left, false);
    Step();
    EXPECT_THAT(heard, ElementsAre("left", "left"));
    EXPECT_EQ(sources.back(), "left/keys");
}

// A stand-in text field: it only holds the keyboard focus.
struct FocusTaker : ui::PointerHandler {
    bool TakesFocus() const override { return true; }
};

TEST_F(GestureTest, KeysTypedIntoATextFieldAreNotGestures) {
    auto* field = GameObject::Create("Field")->AddComponent<FocusTaker>();
    ui::EventSystem::SetFocus(field);
    for (Key k : {Key::W, Key::A, Key::Space}) {
        Input::FeedKey(k, true);
        Input::FeedKey(k, false);
        Step();
    }
    ui::EventSystem::SetFocus(nullptr);  // Return ended editing before the gestures saw it
    Input::FeedKey(Key::Return, true);
    Step();
    Input::FeedKey(Key::Return, false);
    Input::FeedKey(Key::D, true);
    Step();
    EXPECT_THAT(heard, ElementsAre("right"));
}

TEST_F(GestureTest, PauseKeysAndButtonsAreReadable) {
    for (Key key : {Key::Escape, Key::P}) {
        Input::FeedKey(key, true);
        Step();
        EXPECT_TRUE(Gestures::PauseDown());
        EXPECT_TRUE(Input::GetKeyDown(key));
        Step();
        EXPECT_FALSE(Gestures::PauseDown());
        Input::FeedKey(key, false);
        Step();
    }
    Input::FeedGamepadButton(GamepadButton::Start, true);
    Step();
    EXPECT_TRUE(Gestures::PauseDown());
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::Start));
    Input::FeedGamepadButton(GamepadButton::South, true);
    Step();
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
    EXPECT_THAT(heard, ElementsAre("tap"));
    EXPECT_THAT(sources, IsEmpty());
}

TEST_F(GestureTest, GamepadDpadAndStickWithDeadZoneAndRearm) {
    auto stick = [](float x, float y) {
        Input::FeedGamepadAxis(GamepadAxis::LeftX, x);
        Input::FeedGamepadAxis(GamepadAxis::LeftY, y);
    };
    Input::FeedGamepadButton(GamepadButton::DpadLeft, true);
    Step(3);
    Input::FeedGamepadButton(GamepadButton::DpadLeft, false);
    Step();
    EXPECT_THAT(heard, ElementsAre("left"));

    heard.clear();
    stick(0.0f, 0.8f);  // pushed up and held: one swipe
    Step(5);
    stick(0.0f, 0.4f);  // eased back, still outside the dead zone
    Step();
    stick(0.0f, 0.9f);
    Step();
    EXPECT_THAT(heard, ElementsAre("up"));
    stick(0.0f, 0.1f);  // back inside: re-armed
    Step();
    stick(-0.7f, -0.6f);  // the larger component decides
    Step();
    stick(0.0f, 0.0f);
    Step();
    stick(0.45f, 0.0f);  // not far enough
    Step();
    stick(0.0f, 0.0f);
    stick(0.0f, -0.9f);  // flicked down and back between two frames
    stick(0.0f, 0.0f);
    Step();
    EXPECT_THAT(heard, ElementsAre("up", "left", "down"));
    EXPECT_EQ(sources.back(), "down/pad");
}

TEST_F(GestureTest, UnsubscribedListenersAreNotCalled) {
    int count = 0;
    auto token = Gestures::onSwipeRight.AddListener([&] { ++count; });
    Input::FeedKey(Key::Right, true);
    Step();
    Gestures::onSwipeRight.RemoveListener(token);
    Input::FeedKey(Key::Right, false);
    Input::FeedKey(Key::Right, true);
    Step();
    EXPECT_EQ(count, 1);
    EXPECT_THAT(heard, ElementsAre("right", "right"));
}

TEST_F(GestureTest, BadSettingsAreRefused) {
    LogCapture log;
    GestureSettings bad;
    bad.swipeDistance = 0.0f;
    EXPECT_FALSE(Gestures::SetSettings(bad));
    bad = {};
    bad.stickRearm = 0.9f;
    EXPECT_FALSE(Gestures::SetSettings(bad));
    EXPECT_EQ(log.Count(LogLevel::ERROR), 2);
    EXPECT_FLOAT_EQ(Gestures::settings().swipeDistance, 0.08f);
    GestureSettings wide;
    wide.swipeDistance = 0.2f;  // 100 px on this screen
    ASSERT_TRUE(Gestures::SetSettings(wide));
    Drag({500, 250}, {580, 250}, 2);
    EXPECT_THAT(heard, IsEmpty());
}

}  // namespace
