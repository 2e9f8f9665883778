#pragma once
// ui::EventSystem: sends the primary pointer, the keyboard and the gamepad to UI widgets. It
// runs once per frame on its own, as an input frame processor (after the device latches,
// before any Update), so game code never pumps it. Each frame it lays the canvases out,
// hit-tests the pointer (the top-most active, enabled graphic with raycastTarget, inside its
// RectMasks) and raises the handlers' press, click, drag and wheel hooks; then it moves the
// keyboard and gamepad focus of the top-most open ui::FocusScope and presses or backs out
// (FocusScope.h tells how), and feeds the keyboard to the focused text field.
//
// Raw pointer presses still reach dv::Input; game code that should not react to a press on
// a button asks the event system:
//
//   if (dv::Input::GetPrimaryDown() && !dv::ui::EventSystem::PressTakenByUi()) StartRun();
//   if (dv::ui::EventSystem::IsPointerOverUi()) ...

#include "platform/engine/Math.h"

namespace dv::ui {

class FocusScope;
class Graphic;
class PointerHandler;
class Selectable;

namespace EventSystem {

// The pointer is over a graphic that takes the pointer (now, in this frame's layout).
bool IsPointerOverUi();
// The press held now (or released this frame) began on UI; true from its first frame.
bool PressTakenByUi();
// The top-most graphic that takes the pointer at a screen position, or null.
Graphic* HitTest(Vector2 screenPosition);
// The top-most graphic under the pointer in this frame's dispatch, or null.
Graphic* HoveredGraphic();
// The handler that got the current press, or null.
PointerHandler* pressedHandler();
// The handler with the keyboard focus (a text field), or null.
PointerHandler* focused();
void SetFocus(PointerHandler* handler);
// The keyboard and gamepad focus (FocusScope.h): the focused selectable of the top scope, or
// null. SetSelected moves it; it stays only on a member of the top scope (checked each frame).
Selectable* selected();
void SetSelected(Selectable* selectable);
// The focus ring shows: a key or gamepad button was used since the last pointer press.
bool focusVisible();
void SetFocusVisible(bool visible);
// The top-most open focus scope, or null (as during a run).
FocusScope* topScope();
// What the top scope took from the game this frame (the gesture source asks): the arrows,
// WASD, D-pad and stick; Enter, Space and gamepad A; Escape.
bool DirectionsTakenByUi();
bool SubmitTakenByUi();
bool BackTakenByUi();

// Pixels the pointer must travel from the press before it is a drag.
float dragThreshold();
void SetDragThreshold(float pixels);

// One frame of dispatch; the engine's input step calls it.
void Process();
// Forgets presses, focus, selection and hover (a new engine).
void Reset();

}  // namespace EventSystem
}  // namespace dv::ui
