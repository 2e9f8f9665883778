#pragma once
// DeviceFeed: hands the window's device events to the engine's input: the left mouse button
// or the first finger down becomes the primary pointer (touches behave like the mouse), keys
// and typed text go to the keyboard, the wheel to scrolling, the first game controller to
// the gamepad. The engine's gesture source and widgets read those latches each frame, so
// arrows/WASD, Escape/P, Enter/Space and the pad's D-pad, stick, A and Start act through
// them. Focus loss lets go of every held key, button and pointer, so nothing stays pressed
// while the player is away.
//
//   std::vector<dv::WindowEvent> events;
//   window->PollEvents(events);
//   feed.Feed(events, window->drawableSize().height);

#include "platform/render/WindowEvent.h"

#include <cstdint>
#include <optional>
#include <span>

namespace dv {

class DeviceFeed {
public:
    // screenHeight: drawable pixels, to turn the window's top-left origin into the pointer's
    // lower-left origin.
    void Feed(std::span<const WindowEvent> events, int screenHeight);
    // Lets go of everything (focus lost, window closing).
    void ReleaseAll();

    bool pointerHeld() const { return mouseHeld_ || finger_.has_value(); }

private:
    void Pointer(bool held, float x, float y, int screenHeight);
    void Release(float x, float y, int screenHeight);

    bool mouseHeld_ = false;
    std::optional<int64_t> finger_;  // the finger that drives the pointer
    int32_t controller_ = -1;        // the pad that drives the gamepad
    float lastX_ = 0.0f, lastY_ = 0.0f;
    bool pressedThisFeed_ = false;
};

}  // namespace dv
