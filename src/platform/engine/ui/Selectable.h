#pragma once
// ui::Selectable: the base of the interactive widgets (button, toggle, slider, dropdown, text
// field). `interactable` off greys it out: it ignores the pointer and the keys but still stops
// presses from reaching what lies behind it. The widget tints its targetGraphic for its state
// (colors), which a drawer sees through Graphic::DrawColor().
//
// Keyboard and gamepad players reach it through the focus of its screen's ui::FocusScope
// (FocusScope.h): `navigation` says where the arrows go from it, OnSubmit is what Enter / A
// do to it (a click, unless the widget says otherwise), OnMove lets a widget use a direction
// itself (a slider steps its value).
//
//   button->interactable = false;
//   button->colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
//   button->navigation.down = quitButton;     // instead of the nearest one below
//   button->Select();                         // give it the keyboard focus

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/PointerHandler.h"

#include <cstdint>

namespace dv::ui {

class Graphic;
class Selectable;

enum class SelectionState : uint8_t { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class MoveDirection : uint8_t { Up, Down, Left, Right };

// Automatic: the named neighbours where given, the geometry elsewhere. Explicit: the named
// neighbours only. None: the keys never focus it (the pointer still can press it).
enum class NavigationMode : uint8_t { Automatic, Explicit, None };

struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Ref<Selectable> up, down, left, right;
    const Ref<Selectable>& Toward(MoveDirection d) const {
        switch (d) {
            case MoveDirection::Up: return up;
            case MoveDirection::Down: return down;
            case MoveDirection::Left: return left;
            default: return right;
        }
    }
};

class Selectable : public PointerHandler {
public:
    bool interactable = true;
    // The graphic tinted for the state; the object's own Graphic when left null.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;
    Navigation navigation;

    bool IsInteractable() const override { return interactable; }
    bool HandlesPress() const override { return true; }
    // Disabled when not interactable; Pressed while the pointer is held on it; Selected while
    // it has the keyboard focus and the ring shows; Highlighted while the pointer is over it.
    // Selected takes the highlighted colour: the keys' focus looks like the pointer's hover.
    SelectionState currentState() const;

    // It could take the keyboard focus now: active, enabled, interactable, navigable.
    bool CanBeSelected() const;
    // It has the keyboard focus (EventSystem::selected()).
    bool IsSelected() const;
    void Select();

    // Enter, Space or gamepad A on the focused widget: what a click does, by default.
    virtual void OnSubmit();
    // A direction pressed while focused; true when the widget used it (the focus stays).
    virtual bool OnMove(MoveDirection) { return false; }

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnDisable() override;
    // Applies the state's tint; the event system calls it each frame.
    void RefreshTint();

protected:
    bool pressed_ = false;
};

}  // namespace dv::ui
