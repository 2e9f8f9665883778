#pragma once
// The tutorial's screens and its manager: a window for each lesson 0 ... 6 and the skip
// button, on a canvas above the HUD and below the pause screen, wired to a TutorialManager.
// A swipe lesson's window draws the swipe (GestureHint) and names its keys for a keyboard and
// a gamepad; the two fear-bar windows point at the bar and carry the control that answers
// them. Controls are found by name by whoever drives the game from outside:
// "TutorialWindow0" ... "TutorialWindow6", "FearBarButton" (lesson 4),
// "FearBarButtonPartTwo" (lesson 6), "SkipTutorialButton".
//
//   TutorialManager* tutorial = content::BuildTutorialScreens();

class TutorialManager;

namespace content {

TutorialManager* BuildTutorialScreens();

}  // namespace content
