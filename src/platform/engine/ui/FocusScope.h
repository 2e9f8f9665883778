#pragma once
// ui::FocusScope: a screen, panel or modal window as keyboard and gamepad players work it.
// Put one on the root object of every screen a player can act on; the event system then lets
// the keys move a focus between its buttons, press the focused one and go back.
//
//   auto* scope = pausePanel->AddComponent<dv::ui::FocusScope>();
//   scope->defaultSelectable = resumeButton;        // focused when the panel comes to the top
//   scope->backButton = resumeButton;               // Escape / B press it ...
//   scope->onBack.AddListener(gm, &GameManager::ResumeGame);   // ... and/or raise this
//
// Keys and buttons, read once a frame by the event system (before any Update):
//   arrows, W A S D; gamepad D-pad, left stick    move the focus (a focused slider steps instead);
//                                                 held keys repeat, a held D-pad or stick too
//   Enter, Space; gamepad A (South)               press the focused selectable (Button: onClick,
//                                                 Toggle: flip, Dropdown: open, InputField: edit)
//   Escape; gamepad B (East)                      the top scope's back action
// P, Escape with no back action, and gamepad Start stay the game's pause keys (Gestures).
//
// Which scope has the keys: a scope is open while it is enabled and its object is active in a
// drawn canvas. Of the open scopes the top-most has the keys: the one drawn last (a higher
// canvas sortingOrder, then later in its tree, so a window nested in a screen or added after it
// is above it). The focus lives in the top scope; when the top changes it goes to
//   1. what was focused there before a window covered the scope (coming back from a modal),
//   2. else defaultSelectable, 3. else the scope's first selectable from the top left.
// When the focused selectable goes away (hidden, disabled, not interactable) while its scope
// stays on top, the nearest member takes over (a pressed tab that greys out hands the focus to
// its neighbour). A scope that closes forgets its focus: it opens again on its default.
//
// Members: every selectable below the scope's object (its own included), except those under a
// nested open scope. Inactive, disabled and non-interactable selectables are skipped, and so are
// those whose navigation.mode is None. A selectable under no scope (a HUD's pause button) is for
// the pointer only.
//
// Neighbours: by geometry, the nearest member whose centre lies in the pressed direction
// (straight lines weigh more than diagonals); there is no wrap-around. A selectable may name its
// neighbours instead; a named neighbour that cannot take the focus passes the move on in the
// same direction (so hidden buttons are skipped), and where none is named the geometry decides.
// NavigationMode::Explicit uses only the named ones.
//
//   playButton->navigation.down = optionsButton;
//   lastItem->navigation.mode = dv::ui::NavigationMode::Explicit;   // down goes nowhere
//
// Pointer and keys side by side: hovering never moves the focus, a press on a selectable
// makes it the focused one. The focus ring shows after any key or gamepad input and hides at
// the next pointer press (EventSystem::focusVisible()); the first direction pressed while it is
// hidden only shows it. Presses ignore key auto-repeat, so a held Enter cannot press the button
// of the screen it opened.
//
// The game's own keys: while the top scope takes directions, arrows/WASD, the D-pad and the
// stick raise no swipes (dv::Gestures); while it has a focused member, Enter/Space/A raise no
// tap; while it has a back action, Escape raises no pause. takesDirections = false leaves the
// directions to the game (a "press to start" prompt over the running world). With no open
// scope, as during a run, every key is the game's.
//
// From code: EventSystem::selected(), EventSystem::SetSelected(s), EventSystem::topScope(),
// Selectable::Select(). The ring's look is FocusRing (set once by the game, drawn by the UI
// drawer over the focused selectable's rectangle).

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <cstdint>

namespace dv::ui {

class Button;
class Selectable;
namespace internal {
class FocusTracker;
}

class FocusScope : public Component {
public:
    // Focused when the scope comes to the top (unless it is coming back from under a window).
    Ref<Selectable> defaultSelectable;
    // Escape / B press this button (when it can be pressed) ...
    Ref<Button> backButton;
    // ... and raise this, after it.
    Event<> onBack;
    // Off: the arrows, D-pad and stick stay the game's; Enter and back still come here.
    bool takesDirections = true;

    // Open: enabled, and its object active (the event system sees it in a drawn canvas).
    bool isOpen() const { return isActiveAndEnabled(); }
    // Escape or B would do something here.
    bool HasBackAction() const;
    // What Escape / B do: press backButton, then raise onBack.
    void Back();

    void OnEnable() override { ++openings_; }
    void OnDisable() override;

private:
    friend class internal::FocusTracker;
    Ref<Selectable> remembered_;  // focused when a window covered this scope
    uint64_t openings_ = 0;       // closed and opened again between two frames is a new opening
};

// The focus ring's look, in canvas units of the focused selectable's canvas. The ring follows
// the selectable's rectangle, `gap` outside it, with corners rounded to cornerRadius + gap; a
// soft glow breathes around it and it eases to a newly focused button.
struct FocusRing {
    Color color{1.0f, 0.85f, 0.25f, 1.0f};
    float thickness = 6.0f;
    float gap = 10.0f;
    // The corner radius of the selectables' own shape.
    float cornerRadius = 24.0f;
    // Width of the glow outside the ring, and how far its brightness breathes (0: steady).
    float glow = 10.0f;
    float pulse = 0.35f;
};

// The look the UI drawer uses; the game sets it once (main thread, like the rest of the UI).
FocusRing& focusRing();

}  // namespace dv::ui
