#pragma once
// The keyboard as the game reads it each frame: keys held, pressed and released this frame,
// and the ordered list of this frame's keyboard events (key presses with their auto-repeats,
// and typed text) for text fields. The window layer feeds every key and text event as it
// arrives; the state is latched once per frame, before any Update, so a press and release
// between two frames still counts as a press.
//
//   dv::Input::FeedKey(dv::Key::Left, true);              // window layer, on a key-down event
//   if (dv::Input::GetKeyDown(dv::Key::Escape)) Pause(); // game code

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

enum class Key : uint8_t {
    Unknown,
    A,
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
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Up,
    Down,
    Left,
    Right,
    Space,
    Return,
    Escape,
    Backspace,
    Delete,
    Tab,
    Home,
    End,
    COUNT
};

// One key press, auto-repeat or release, or one piece of typed text (then key is Unknown).
struct KeyboardEvent {
    Key key = Key::Unknown;
    bool down = false;
    bool repeat = false;
    std::string text;
    bool IsText() const { return !text.empty(); }
};

namespace Input {

bool GetKey(Key key);
bool GetKeyDown(Key key);
bool GetKeyUp(Key key);
const std::vector<KeyboardEvent>& keyboardEventsThisFrame();

// Device side. A down for a key already down counts as an auto-repeat.
void FeedKey(Key key, bool down, bool repeat = false);
// Typed UTF-8 text (what the platform's text input produced, after any composition).
void FeedText(std::string_view utf8);
// Focus lost: every held key is released.
void ReleaseAllKeys();

}  // namespace Input
}  // namespace dv
