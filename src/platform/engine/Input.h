#pragma once
// The primary pointer (left mouse button or first touch) as the game reads it each frame.
// Devices (the window, the test harness, a bot) feed the latest state with FeedPrimary;
// the engine turns it into "held", "pressed this frame" and "released this frame" at the
// start of each frame, so every component sees the same values during a frame.
//
//   if (!gameStarted && dv::Input::GetPrimaryHeld()) StartRun();

#include "platform/engine/Math.h"

namespace dv::Input {

bool GetPrimaryHeld();
bool GetPrimaryDown();
bool GetPrimaryUp();
// In pixels, origin at the lower-left corner of the screen.
Vector2 primaryPosition();

// Device side.
void FeedPrimary(bool held, Vector2 position);
// A press and release that both happened between two frames still count as one press.
void FeedPrimaryTap(Vector2 position);
void BeginFrame();
void Reset();

// Systems that read the latched devices (keyboard and gamepad latches, widget dispatch,
// gesture recognition) register a processor; the engine runs them once per frame, lowest
// order first, after the frame's clock has advanced and before any physics step or Update,
// so what they raise is seen by the whole frame. Reset (a new engine) resets them all.
struct FrameProcessor {
    int order = 0;
    void (*process)() = nullptr;
    void (*reset)() = nullptr;
};
void AddFrameProcessor(FrameProcessor processor);
void RunFrameProcessors();

}  // namespace dv::Input

namespace dv::Screen {

int width();
int height();
void SetSize(int width, int height);

}  // namespace dv::Screen
