#pragma once
// ui::EventSystem: sends the primary pointer to UI widgets. It runs once per frame on its own,
// as an input frame processor (after the device latches, before any Update), so game code
// never pumps it. Each frame it lays the canvases out, hit-tests the pointer (the top-most
// active, enabled graphic with raycastTarget, inside its RectMasks) and raises the handlers'
// press, click, drag and wheel hooks, then feeds the keyboard to the focused text field.
//
// Raw pointer presses still reach dv::Input; game code that should not react to a press on
// a button asks the event system:
//
//   if (dv::Input::GetPrimaryDown() && !dv::ui::EventSystem::PressTakenByUi()) StartRun();
//   if (dv::ui::EventSystem::IsPointerOverUi()) ...

#include "platform/engine/Math.h"

namespace dv::ui {

class Graphic;
class PointerHandler;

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
// Pixels the pointer must travel from the press before it is a drag.
float dragThreshold();
void SetDragThreshold(float pixels);

// One frame of dispatch; the engine's input step calls it.
void Process();
// Forgets presses, focus and hover (a new engine).
void Reset();

}  // namespace EventSystem
}  // namespace dv::ui
