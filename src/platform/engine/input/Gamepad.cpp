#include "platform/engine/input/Gamepad.h"

#include "platform/engine/Input.h"

#include <array>
#include <cmath>

namespace dv {
namespace {

constexpr size_t BUTTON_COUNT = static_cast<size_t>(GamepadButton::COUNT);
constexpr size_t AXIS_COUNT = static_cast<size_t>(GamepadAxis::COUNT);

struct GamepadState {
    std::array<bool, BUTTON_COUNT> fedHeld{};
    std::array<bool, BUTTON_COUNT> fedPressed{};
    std::array<bool, BUTTON_COUNT> fedReleased{};
    std::array<float, AXIS_COUNT> fedAxes{};
    std::vector<GamepadEvent> fedEvents;
    std::array<bool, BUTTON_COUNT> held{};
    std::array<bool, BUTTON_COUNT> down{};
    std::array<bool, BUTTON_COUNT> up{};
    std::array<float, AXIS_COUNT> axes{};
    std::vector<GamepadEvent> events;
};

GamepadState& State() {
    static GamepadState s;
    return s;
}

void Latch() {
    GamepadState& s = State();
    s.held = s.fedHeld;
    s.down = s.fedPressed;
    s.up = s.fedReleased;
    s.axes = s.fedAxes;
    s.fedPressed.fill(false);
    s.fedReleased.fill(false);
    s.events.swap(s.fedEvents);
    s.fedEvents.clear();
}

void ResetState() { State() = GamepadState{}; }

[[maybe_unused]] const bool REGISTERED =
    (Input::AddFrameProcessor({.order = -100, .process = Latch, .reset = ResetState}), true);

bool Valid(GamepadButton b) { return static_cast<size_t>(b) < BUTTON_COUNT; }
bool Valid(GamepadAxis a) { return static_cast<size_t>(a) < AXIS_COUNT; }

}  // namespace

bool Input::GetGamepadButton(GamepadButton b) { return Valid(b) && State().held[static_cast<size_t>(b)]; }
bool Input::GetGamepadButtonDown(GamepadButton b) { return Valid(b) && State().down[static_cast<size_t>(b)]; }
bool Input::GetGamepadButtonUp(GamepadButton b) { return Valid(b) && State().up[static_cast<size_t>(b)]; }
float Input::gamepadAxis(GamepadAxis a) { return Valid(a) ? State().axes[static_cast<size_t>(a)] : 0.0f; }
const std::vector<GamepadEvent>& Input::gamepadEventsThisFrame() { return State().events; }

void Input::FeedGamepadButton(GamepadButton button, bool down) {
    if (!Valid(button)) return;
    GamepadState& s = State();
    const size_t i = static_cast<size_t>(button);
    if (s.fedHeld[i] == down) return;
    s.fedHeld[i] = down;
    (down ? s.fedPressed : s.fedReleased)[i] = true;
    s.fedEvents.push_back({.isAxis = false, .button = button, .down = down});
}

void Input::FeedGamepadAxis(GamepadAxis axis, float value) {
    if (!Valid(axis)) return;
    if (std::isnan(value)) value = 0.0f;
    value = std::fmax(-1.0f, std::fmin(1.0f, value));
    GamepadState& s = State();
    s.fedAxes[static_cast<size_t>(axis)] = value;
    s.fedEvents.push_back({.isAxis = true, .axis = axis, .value = value});
}

void Input::ReleaseGamepad() {
    for (size_t i = 0; i < BUTTON_COUNT; ++i) FeedGamepadButton(static_cast<GamepadButton>(i), false);
    for (size_t i = 0; i < AXIS_COUNT; ++i) FeedGamepadAxis(static_cast<GamepadAxis>(i), 0.0f);
}

}  // namespace dv
