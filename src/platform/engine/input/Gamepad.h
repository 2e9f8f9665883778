#pragma once
// The first gamepad as the game reads it each frame: buttons held, pressed and released this
// frame, stick axes, and the ordered list of this frame's gamepad events (so a stick flicked
// and back between two frames is still seen). The window layer feeds events as they arrive;
// the state is latched once per frame, before any Update.
//
// Axes run from -1 to 1; a stick's y axis is positive upwards (the window layer flips the
// platform's downward y).
//
//   dv::Input::FeedGamepadAxis(dv::GamepadAxis::LeftX, 0.8f);        // window layer
//   if (dv::Input::GetGamepadButtonDown(dv::GamepadButton::Start)) Pause();

#include <cstdint>
#include <vector>

namespace dv {

enum class GamepadButton : uint8_t {
    South,
    East,
    West,
    North,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Start,
    Back,
    LeftShoulder,
    RightShoulder,
    COUNT
};

enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, COUNT };

struct GamepadEvent {
    bool isAxis = false;
    GamepadButton button = GamepadButton::South;  // a button event
    bool down = false;
    GamepadAxis axis = GamepadAxis::LeftX;  // an axis event
    float value = 0.0f;
};

namespace Input {

bool GetGamepadButton(GamepadButton button);
bool GetGamepadButtonDown(GamepadButton button);
bool GetGamepadButtonUp(GamepadButton button);
float gamepadAxis(GamepadAxis axis);
const std::vector<GamepadEvent>& gamepadEventsThisFrame();

// Device side. Values outside -1 ... 1 are clamped; NaN reads as 0.
void FeedGamepadButton(GamepadButton button, bool down);
void FeedGamepadAxis(GamepadAxis axis, float value);
// The pad was unplugged: buttons are released and the sticks centred.
void ReleaseGamepad();

}  // namespace Input
}  // namespace dv
