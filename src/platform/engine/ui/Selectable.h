#pragma once
// ui::Selectable: the base of the interactive widgets (button, toggle, slider, dropdown, text
// field). `interactable` off greys it out: it ignores the pointer but still stops presses
// from reaching what lies behind it. The widget tints its targetGraphic for its state
// (colors), which a drawer sees through Graphic::DrawColor().
//
//   button->interactable = false;
//   button->colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/PointerHandler.h"

#include <cstdint>

namespace dv::ui {

class Graphic;

enum class SelectionState : uint8_t { Normal, Highlighted, Pressed, Disabled };

struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public PointerHandler {
public:
    bool interactable = true;
    // The graphic tinted for the state; the object's own Graphic when left null.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    bool IsInteractable() const override { return interactable; }
    bool HandlesPress() const override { return true; }
    // Pressed while the pointer is held on it, Highlighted while the pointer is over it.
    SelectionState currentState() const;

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnDisable() override;
    // Applies the state's tint; the event system calls it each frame.
    void RefreshTint();

protected:
    bool pressed_ = false;
};

}  // namespace dv::ui
