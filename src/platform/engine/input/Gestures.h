#pragma once
// Gestures: the game's touch-gesture source. It raises one event per physical gesture:
// a swipe up, down, left or right, a tap or a double tap, recognised from
//   - the primary pointer (left mouse button or first touch) dragged or tapped,
//   - the keyboard: arrows and W/A/S/D swipe, Space and Enter tap,
//   - the first gamepad: the D-pad and the left stick swipe, A (South) taps.
// Subscribe and unsubscribe like any dv::Event; listeners run once per frame before any
// Update (an input frame processor), so the whole frame sees the same gesture.
//
//   void PlayerController::OnEnable() { dv::Gestures::onSwipeLeft.AddListener(this, &PlayerController::OnSwipeLeft); }
//   void PlayerController::OnDisable() { dv::Gestures::onSwipeLeft.RemoveListener(this,
//   &PlayerController::OnSwipeLeft); } if (dv::Gestures::PauseDown()) TogglePause();       // Escape, P or gamepad
//   Start this frame
//
// Feeding: nothing to call beyond the devices. The window layer feeds the primary pointer
// (dv::Input::FeedPrimary / FeedPrimaryTap, touch as the first finger), keys
// (dv::Input::FeedKey) and the gamepad (dv::Input::FeedGamepadButton / FeedGamepadAxis, stick y
// positive upwards); tests feed the same functions.
//
// Pointer rules (GestureSettings): distances are fractions of the screen's shorter side, so a
// swipe is the same finger movement on any screen, and times are real seconds (unscaled: the
// tutorial waits for a swipe while the time scale is 0).
//   - Swipe: from the press, the drag's larger component reaches swipeDistance (8% of the
//     shorter side) within swipeSeconds (0.5 s); it fires at once, in that component's
//     direction (a drag exactly diagonal counts as sideways). The rest of that press raises
//     nothing more. A drag that is still short of the distance when the time is up is no
//     gesture at all.
//   - Tap: released within tapSeconds (0.3 s) of the press, having moved less than
//     tapDistance (3%). A tap within doubleTapSeconds (0.3 s) of the last tap and within
//     swipeDistance of it raises onDoubleTap instead of onTap.
// The pointer is sampled once per frame, so a drag is seen as the positions of the frames it
// spans (a press and release fed between two frames is a tap at the release position).
// Gamepad stick: pushing it past stickPress (0.5) raises one swipe in its larger component's
// direction; it raises no other until it has come back inside stickRearm (0.25), the dead zone.
// Key auto-repeats raise nothing, and neither do keys while a text field has the keyboard
// focus (ui::EventSystem::focused()), nor the key that ends its editing. Keys and buttons the
// top UI screen takes (ui::FocusScope: its arrows/WASD, D-pad and stick, its Enter/Space/A,
// its Escape) are the UI's that frame: they raise no swipe, tap or pause. P and Start always
// pause.

#include "platform/engine/Event.h"

namespace dv {

enum class SwipeDirection { Up, Down, Left, Right };
enum class GestureSource { Pointer, Keyboard, Gamepad };

struct GestureSettings {
    float swipeDistance = 0.08f;
    float swipeSeconds = 0.5f;
    float tapDistance = 0.03f;
    float tapSeconds = 0.3f;
    float doubleTapSeconds = 0.3f;
    float stickPress = 0.5f;
    float stickRearm = 0.25f;
};

namespace Gestures {

extern Event<> onSwipeUp;
extern Event<> onSwipeDown;
extern Event<> onSwipeLeft;
extern Event<> onSwipeRight;
extern Event<> onTap;
extern Event<> onDoubleTap;
// Every swipe, with where it came from (raised after the direction's own event).
extern Event<SwipeDirection, GestureSource> onSwipe;

// Escape (unless a UI screen takes it as its back key), P or gamepad Start pressed this frame.
bool PauseDown();

const GestureSettings& settings();
// Values that make no sense (not positive, a rearm above the press) are refused with a
// logged error, keeping the settings as they were.
bool SetSettings(const GestureSettings& settings);

// The frame step and the reset to defaults with no listeners (a new engine); the input frame
// processor calls them.
void Process();
void Reset();

}  // namespace Gestures
}  // namespace dv
