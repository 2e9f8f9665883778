#pragma once
// The mouse wheel (or a two-finger scroll): notches turned since the last frame, positive
// away from the player (scrolling up). Fed by the window layer, latched once per frame.
//
//   dv::Input::FeedScroll(event.wheel.preciseY);   // window layer
//   float notches = dv::Input::scrollDelta();      // a scroll view

namespace dv::Input {

float scrollDelta();
void FeedScroll(float notches);

}  // namespace dv::Input
