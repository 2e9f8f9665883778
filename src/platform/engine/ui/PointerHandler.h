#pragma once
// ui::PointerHandler: a component that takes pointer input for its UI object. The event system
// hit-tests the graphics under the primary pointer, top-most first; the top-most hit graphic
// decides, and the press goes to the nearest handler on its object or above it that
// HandlesPress() (drags to the nearest that HandlesDrag(), the wheel to the nearest that
// HandlesScroll()). What lies behind that graphic gets nothing. A handler that is not
// active, enabled and interactable swallows the press without acting on it.
//
// A click is a press and a release on the same handler with no drag in between. Hooks run
// during the engine's input step, before any Update of the frame, on unscaled time.
//
//   class TapToStart : public dv::ui::PointerHandler {
//       bool HandlesPress() const override { return true; }
//       void OnPointerClick(const dv::ui::PointerEvent&) override { StartRun(); }
//   };

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace dv::ui {

struct PointerEvent {
    Vector2 position{0.0f};       // screen pixels, lower-left origin
    Vector2 pressPosition{0.0f};  // where the press began
    Vector2 delta{0.0f};          // movement since the last frame
    float scroll = 0.0f;          // wheel notches, positive away from the player
};

class PointerHandler : public Component {
public:
    virtual bool IsInteractable() const { return true; }
    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }
    virtual bool HandlesScroll() const { return false; }
    // Keeps the keyboard focus after a press (text fields).
    virtual bool TakesFocus() const { return false; }

    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual void OnScroll(const PointerEvent&) {}
    // Keyboard focus arrives and leaves; OnFocusedFrame runs each frame while focused.
    virtual void OnFocus() {}
    virtual void OnBlur() {}
    virtual void OnFocusedFrame() {}
};

}  // namespace dv::ui
