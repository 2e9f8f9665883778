#include "platform/render/DeviceFeed.h"

#include "platform/engine/Input.h"
#include "platform/engine/input/Gamepad.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/input/Wheel.h"

namespace dv {

namespace {

std::optional<Key> EngineKey(KeyCode code) {
    const auto c = static_cast<int32_t>(code);
    if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
    switch (code) {
        case KeyCode::Up: return Key::Up;
        case KeyCode::Down: return Key::Down;
        case KeyCode::Left: return Key::Left;
        case KeyCode::Right: return Key::Right;
        case KeyCode::Space: return Key::Space;
        case KeyCode::Enter: return Key::Return;
        case KeyCode::Escape: return Key::Escape;
        case KeyCode::Backspace: return Key::Backspace;
        case KeyCode::Delete: return Key::Delete;
        case KeyCode::Tab: return Key::Tab;
        case KeyCode::Home: return Key::Home;
        case KeyCode::End: return Key::End;
        default: return std::nullopt;
    }
}

std::optional<GamepadButton> EngineButton(ControllerButton b) {
    switch (b) {
        case ControllerButton::A: return GamepadButton::South;
        case ControllerButton::B: return GamepadButton::East;
        case ControllerButton::X: return GamepadButton::West;
        case ControllerButton::Y: return GamepadButton::North;
        case ControllerButton::DPadUp: return GamepadButton::DpadUp;
        case ControllerButton::DPadDown: return GamepadButton::DpadDown;
        case ControllerButton::DPadLeft: return GamepadButton::DpadLeft;
        case ControllerButton::DPadRight: return GamepadButton::DpadRight;
        case ControllerButton::Start: return GamepadButton::Start;
        case ControllerButton::Back: return GamepadButton::Back;
        case ControllerButton::LeftShoulder: return GamepadButton::LeftShoulder;
        case ControllerButton::RightShoulder: return GamepadButton::RightShoulder;
        default: return std::nullopt;
    }
}

}  // namespace

void DeviceFeed::Pointer(bool held, float x, float y, int screenHeight) {
    lastX_ = x;
    lastY_ = static_cast<float>(screenHeight) - y;
    Input::FeedPrimary(held, {lastX_, lastY_});
}

void DeviceFeed::ReleaseAll() {
    if (pointerHeld()) Input::FeedPrimary(false, {lastX_, lastY_});
    mouseHeld_ = false;
    finger_.reset();
    Input::ReleaseAllKeys();
    Input::ReleaseGamepad();
}

void DeviceFeed::Release(float x, float y, int screenHeight) {
    Pointer(false, x, y, screenHeight);
    // Pressed and let go between two frames: still one press for the game.
    if (pressedThisFeed_) Input::FeedPrimaryTap({lastX_, lastY_});
    pressedThisFeed_ = false;
}

void DeviceFeed::Feed(std::span<const WindowEvent> events, int screenHeight) {
    pressedThisFeed_ = false;
    for (const WindowEvent& e : events) {
        switch (e.type) {
            case WindowEventType::MouseDown:
                if (e.button != MouseButton::Left || finger_) break;
                mouseHeld_ = true;
                pressedThisFeed_ = true;
                Pointer(true, e.x, e.y, screenHeight);
                break;
            case WindowEventType::MouseUp:
                if (e.button != MouseButton::Left || !mouseHeld_) break;
                mouseHeld_ = false;
                Release(e.x, e.y, screenHeight);
                break;
            case WindowEventType::MouseMove:
                if (!finger_) Pointer(mouseHeld_, e.x, e.y, screenHeight);
                break;
            case WindowEventType::FingerDown:
                if (finger_ || mouseHeld_) break;  // a second finger does not move the pointer
                finger_ = e.fingerId;
                pressedThisFeed_ = true;
                Pointer(true, e.x, e.y, screenHeight);
                break;
            case WindowEventType::FingerMove:
                if (finger_ == e.fingerId) Pointer(true, e.x, e.y, screenHeight);
                break;
            case WindowEventType::FingerUp:
                if (finger_ != e.fingerId) break;
                finger_.reset();
                Release(e.x, e.y, screenHeight);
                break;
            case WindowEventType::MouseWheel: Input::FeedScroll(e.dy); break;
            case WindowEventType::KeyDown:
            case WindowEventType::KeyUp:
                if (auto key = EngineKey(e.key)) Input::FeedKey(*key, e.type == WindowEventType::KeyDown, e.repeat);
                break;
            case WindowEventType::TextInput: Input::FeedText(e.text); break;
            case WindowEventType::ControllerAdded:
                if (controller_ < 0) controller_ = e.controllerId;
                break;
            case WindowEventType::ControllerRemoved:
                if (e.controllerId == controller_) {
                    controller_ = -1;
                    Input::ReleaseGamepad();
                }
                break;
            case WindowEventType::ControllerButtonDown:
            case WindowEventType::ControllerButtonUp:
                if (controller_ < 0) controller_ = e.controllerId;
                if (e.controllerId != controller_) break;
                if (auto b = EngineButton(e.controllerButton))
                    Input::FeedGamepadButton(*b, e.type == WindowEventType::ControllerButtonDown);
                break;
            case WindowEventType::ControllerAxis:
                if (controller_ < 0) controller_ = e.controllerId;
                if (e.controllerId != controller_) break;
                // The platform's stick y grows downwards; the engine's grows upwards.
                switch (e.controllerAxis) {
                    case ControllerAxis::LeftX: Input::FeedGamepadAxis(GamepadAxis::LeftX, e.value); break;
                    case ControllerAxis::LeftY: Input::FeedGamepadAxis(GamepadAxis::LeftY, -e.value); break;
                    case ControllerAxis::RightX: Input::FeedGamepadAxis(GamepadAxis::RightX, e.value); break;
                    case ControllerAxis::RightY: Input::FeedGamepadAxis(GamepadAxis::RightY, -e.value); break;
                    default: break;
                }
                break;
            case WindowEventType::FocusLost: ReleaseAll(); break;
            default: break;
        }
    }
}

}  // namespace dv
