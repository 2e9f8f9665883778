#include "platform/engine/input/Keyboard.h"

#include "platform/engine/Input.h"

#include <array>

namespace dv {
namespace {

constexpr size_t KEY_COUNT = static_cast<size_t>(Key::COUNT);

struct KeyboardState {
    // Fed since the last latch.
    std::array<bool, KEY_COUNT> fedHeld{};
    std::array<bool, KEY_COUNT> fedPressed{};
    std::array<bool, KEY_COUNT> fedReleased{};
    std::vector<KeyboardEvent> fedEvents;
    // Latched for this frame.
    std::array<bool, KEY_COUNT> held{};
    std::array<bool, KEY_COUNT> down{};
    std::array<bool, KEY_COUNT> up{};
    std::vector<KeyboardEvent> events;
};

KeyboardState& State() {
    static KeyboardState s;
    return s;
}

size_t Index(Key key) { return static_cast<size_t>(key); }
bool Valid(Key key) { return key != Key::Unknown && Index(key) < KEY_COUNT; }

void Latch() {
    KeyboardState& s = State();
    s.held = s.fedHeld;
    s.down = s.fedPressed;
    s.up = s.fedReleased;
    s.fedPressed.fill(false);
    s.fedReleased.fill(false);
    s.events.swap(s.fedEvents);
    s.fedEvents.clear();
}

void ResetState() { State() = KeyboardState{}; }

[[maybe_unused]] const bool REGISTERED =
    (Input::AddFrameProcessor({.order = -100, .process = Latch, .reset = ResetState}), true);

}  // namespace

bool Input::GetKey(Key key) { return Valid(key) && State().held[Index(key)]; }
bool Input::GetKeyDown(Key key) { return Valid(key) && State().down[Index(key)]; }
bool Input::GetKeyUp(Key key) { return Valid(key) && State().up[Index(key)]; }
const std::vector<KeyboardEvent>& Input::keyboardEventsThisFrame() { return State().events; }

void Input::FeedKey(Key key, bool down, bool repeat) {
    if (!Valid(key)) return;
    KeyboardState& s = State();
    const size_t i = Index(key);
    if (down) {
        repeat = repeat || s.fedHeld[i];
        if (!repeat) s.fedPressed[i] = true;
        s.fedHeld[i] = true;
    } else {
        if (!s.fedHeld[i]) return;
        s.fedHeld[i] = false;
        s.fedReleased[i] = true;
        repeat = false;
    }
    s.fedEvents.push_back({.key = key, .down = down, .repeat = repeat, .text = {}});
}

void Input::FeedText(std::string_view utf8) {
    if (utf8.empty()) return;
    State().fedEvents.push_back({.key = Key::Unknown, .down = false, .repeat = false, .text = std::string(utf8)});
}

void Input::ReleaseAllKeys() {
    for (size_t i = 1; i < KEY_COUNT; ++i)
        if (State().fedHeld[i]) FeedKey(static_cast<Key>(i), false);
}

}  // namespace dv
