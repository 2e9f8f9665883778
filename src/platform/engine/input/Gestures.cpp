#include "platform/engine/input/Gestures.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/input/Gamepad.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

namespace dv {

Event<> Gestures::onSwipeUp;
Event<> Gestures::onSwipeDown;
Event<> Gestures::onSwipeLeft;
Event<> Gestures::onSwipeRight;
Event<> Gestures::onTap;
Event<> Gestures::onDoubleTap;
Event<SwipeDirection, GestureSource> Gestures::onSwipe;

namespace {

struct GestureState {
    GestureSettings settings;
    // The current press of the primary pointer.
    bool tracking = false;
    bool spent = false;  // raised its swipe, or too slow to be anything
    Vector2 start{0.0f};
    double startTime = 0.0;
    // The last tap, for double taps.
    bool hadTap = false;
    Vector2 lastTap{0.0f};
    double lastTapTime = 0.0;
    // The left stick as its events came in.
    float stickX = 0.0f;
    float stickY = 0.0f;
    bool stickArmed = true;
    bool pauseDown = false;
    bool typedLastFrame = false;  // a text field had the keyboard focus
};

GestureState& State() {
    static GestureState s;
    return s;
}

void Swipe(SwipeDirection d, GestureSource source) {
    switch (d) {
        case SwipeDirection::Up: Gestures::onSwipeUp.Invoke(); break;
        case SwipeDirection::Down: Gestures::onSwipeDown.Invoke(); break;
        case SwipeDirection::Left: Gestures::onSwipeLeft.Invoke(); break;
        case SwipeDirection::Right: Gestures::onSwipeRight.Invoke(); break;
    }
    Gestures::onSwipe.Invoke(d, source);
}

SwipeDirection Major(Vector2 delta) {
    if (std::fabs(delta.x) >= std::fabs(delta.y)) return delta.x < 0.0f ? SwipeDirection::Left : SwipeDirection::Right;
    return delta.y < 0.0f ? SwipeDirection::Down : SwipeDirection::Up;
}

float ShorterSide() { return static_cast<float>(std::max(1, std::min(Screen::width(), Screen::height()))); }

void Tap(GestureState& s, Vector2 at, double now) {
    const float near = s.settings.swipeDistance * ShorterSide();
    if (s.hadTap && now - s.lastTapTime <= s.settings.doubleTapSeconds && glm::length(at - s.lastTap) <= near) {
        s.hadTap = false;  // a third tap starts a new pair
        Gestures::onDoubleTap.Invoke();
        return;
    }
    s.hadTap = true;
    s.lastTap = at;
    s.lastTapTime = now;
    Gestures::onTap.Invoke();
}

void ProcessPointer(GestureState& s, double now) {
    const Vector2 at = Input::primaryPosition();
    const float side = ShorterSide();
    if (Input::GetPrimaryDown()) {
        s.tracking = true;
        s.spent = false;
        s.start = at;
        s.startTime = now;
    }
    if (!s.tracking) return;
    const Vector2 delta = at - s.start;
    const double elapsed = now - s.startTime;
    if (!s.spent) {
        const float reach = std::max(std::fabs(delta.x), std::fabs(delta.y));
        if (reach >= s.settings.swipeDistance * side && elapsed <= s.settings.swipeSeconds + 1e-9) {
            s.spent = true;
            Swipe(Major(delta), GestureSource::Pointer);
        } else if (elapsed > s.settings.swipeSeconds + 1e-9) {
            s.spent = true;  // too slow: neither a swipe nor a tap
        }
    }
    if (Input::GetPrimaryUp() || !Input::GetPrimaryHeld()) {
        s.tracking = false;
        if (!s.spent && elapsed <= s.settings.tapSeconds + 1e-9 && glm::length(delta) < s.settings.tapDistance * side)
            Tap(s, at, now);
    }
}

void ProcessKeys(GestureState& s) {
    // Keys typed into a text field are text, not moves (W, A, S, D in an e-mail address).
    // The field's focus as it was last frame counts too: the Return that ends editing has
    // already cleared it by now.
    const bool typing = ui::EventSystem::focused() != nullptr;
    const bool skip = typing || s.typedLastFrame;
    s.typedLastFrame = typing;
    if (skip) return;
    // Keys the top UI screen has taken this frame (ui::FocusScope) are its, not the game's.
    const bool uiDirections = ui::EventSystem::DirectionsTakenByUi();
    const bool uiSubmit = ui::EventSystem::SubmitTakenByUi();
    const bool uiBack = ui::EventSystem::BackTakenByUi();
    for (const KeyboardEvent& e : Input::keyboardEventsThisFrame()) {
        if (!e.down || e.repeat || e.IsText()) continue;
        switch (e.key) {
            case Key::Up:
            case Key::W:
                if (!uiDirections) Swipe(SwipeDirection::Up, GestureSource::Keyboard);
                break;
            case Key::Down:
            case Key::S:
                if (!uiDirections) Swipe(SwipeDirection::Down, GestureSource::Keyboard);
                break;
            case Key::Left:
            case Key::A:
                if (!uiDirections) Swipe(SwipeDirection::Left, GestureSource::Keyboard);
                break;
            case Key::Right:
            case Key::D:
                if (!uiDirections) Swipe(SwipeDirection::Right, GestureSource::Keyboard);
                break;
            case Key::Space:
            case Key::Return:
                if (uiSubmit) break;
                s.hadTap = false;
                Gestures::onTap.Invoke();
                break;
            case Key::Escape:
                if (!uiBack) s.pauseDown = true;
                break;
            case Key::P: s.pauseDown = true; break;
            default: break;
        }
    }
}

void ProcessGamepad(GestureState& s) {
    const bool uiDirections = ui::EventSystem::DirectionsTakenByUi();
    const bool uiSubmit = ui::EventSystem::SubmitTakenByUi();
    for (const GamepadEvent& e : Input::gamepadEventsThisFrame()) {
        if (e.isAxis) {
            if (e.axis == GamepadAxis::LeftX)
                s.stickX = e.value;
            else if (e.axis == GamepadAxis::LeftY)
                s.stickY = e.value;
            else
                continue;
            const Vector2 stick(s.stickX, s.stickY);
            const float reach = std::max(std::fabs(stick.x), std::fabs(stick.y));
            // The stick arms and fires as always; a push the UI took is simply not a swipe.
            if (s.stickArmed && reach >= s.settings.stickPress) {
                s.stickArmed = false;
                if (!uiDirections) Swipe(Major(stick), GestureSource::Gamepad);
            } else if (!s.stickArmed && reach < s.settings.stickRearm) {
                s.stickArmed = true;
            }
            continue;
        }
        if (!e.down) continue;
        switch (e.button) {
            case GamepadButton::DpadUp:
                if (!uiDirections) Swipe(SwipeDirection::Up, GestureSource::Gamepad);
                break;
            case GamepadButton::DpadDown:
                if (!uiDirections) Swipe(SwipeDirection::Down, GestureSource::Gamepad);
                break;
            case GamepadButton::DpadLeft:
                if (!uiDirections) Swipe(SwipeDirection::Left, GestureSource::Gamepad);
                break;
            case GamepadButton::DpadRight:
                if (!uiDirections) Swipe(SwipeDirection::Right, GestureSource::Gamepad);
                break;
            case GamepadButton::South:
                if (uiSubmit) break;
                s.hadTap = false;
                Gestures::onTap.Invoke();
                break;
            case GamepadButton::Start: s.pauseDown = true; break;
            default: break;
        }
    }
}

// After the device latches (-100) and widget dispatch (-50).
[[maybe_unused]] const bool REGISTERED =
    (Input::AddFrameProcessor({.order = 0, .process = Gestures::Process, .reset = Gestures::Reset}), true);

}  // namespace

void Gestures::Process() {
    GestureState& s = State();
    const double now = Engine::Exists() ? Engine::Current().unscaledTime() : 0.0;
    s.pauseDown = false;
    ProcessPointer(s, now);
    ProcessKeys(s);
    ProcessGamepad(s);
}

void Gestures::Reset() {
    State() = GestureState{};
    for (Event<>* e : {&onSwipeUp, &onSwipeDown, &onSwipeLeft, &onSwipeRight, &onTap, &onDoubleTap})
        e->RemoveAllListeners();
    onSwipe.RemoveAllListeners();
}

bool Gestures::PauseDown() { return State().pauseDown; }

const GestureSettings& Gestures::settings() { return State().settings; }

bool Gestures::SetSettings(const GestureSettings& g) {
    const bool positive = g.swipeDistance > 0.0f && g.swipeSeconds > 0.0f && g.tapDistance > 0.0f &&
                          g.tapSeconds > 0.0f && g.doubleTapSeconds >= 0.0f && g.stickPress > 0.0f &&
                          g.stickPress <= 1.0f && g.stickRearm >= 0.0f;
    if (!positive || g.stickRearm > g.stickPress) {
        Log::Error(
            "gesture settings refused: distances and times must be positive, the stick's rearm at most its press");
        return false;
    }
    State().settings = g;
    return true;
}

}  // namespace dv
