#pragma once
// WindowEvent: one thing that happened to the window or its devices since the last poll,
// in plain data with no SDL types, so the engine's input can read it without SDL headers.
// Positions are in drawable pixels (top-left origin), the same units as the renderer's
// viewport and the UI canvas, also on HiDPI screens where window points and pixels differ.
//
//   std::vector<dv::WindowEvent> events;
//   window->PollEvents(events);
//   for (const auto& e : events)
//       if (e.type == dv::WindowEventType::KeyDown && e.key == dv::KeyCode::Escape) Pause();

#include <cstdint>
#include <string>

namespace dv {

enum class WindowEventType : uint8_t {
    Quit,
    Resized,  // width/height: the new drawable size in pixels
    FocusLost,
    FocusGained,
    MouseMove,        // x/y, dx/dy
    MouseDown,        // x/y, button
    MouseUp,          // x/y, button
    MouseWheel,       // dx/dy in wheel steps
    FingerDown,       // fingerId, x/y
    FingerMove,       // fingerId, x/y, dx/dy
    FingerUp,         // fingerId, x/y
    KeyDown,          // key, repeat
    KeyUp,            // key
    TextInput,        // text (UTF-8)
    ControllerAdded,  // controllerId
    ControllerRemoved,
    ControllerButtonDown,  // controllerId, controllerButton
    ControllerButtonUp,
    ControllerAxis,  // controllerId, controllerAxis, value in -1 ... 1 (triggers 0 ... 1)
};

// Printable keys carry their lower-case ASCII code; the rest have codes above 0xFF.
enum class KeyCode : int32_t {
    Unknown = 0,
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Escape = 27,
    Space = 32,
    Num0 = '0',
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    Left = 0x100,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

enum class MouseButton : uint8_t { None, Left, Middle, Right, X1, X2 };

enum class ControllerButton : uint8_t {
    None,
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
};

enum class ControllerAxis : uint8_t { None, LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };

struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    float x = 0.0f, y = 0.0f;
    float dx = 0.0f, dy = 0.0f;
    MouseButton button = MouseButton::None;
    int64_t fingerId = 0;
    KeyCode key = KeyCode::Unknown;
    bool repeat = false;
    int32_t controllerId = -1;
    ControllerButton controllerButton = ControllerButton::None;
    ControllerAxis controllerAxis = ControllerAxis::None;
    float value = 0.0f;
    int width = 0, height = 0;
    std::string text{};
};

}  // namespace dv
