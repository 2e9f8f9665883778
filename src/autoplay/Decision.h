#pragma once
// The autoplay bot's decision: a pure function of what it sees (View) and how full the fear
// bar is, giving the one swipe a player would make this frame, or none. It jumps low hazards,
// slides under gates, changes lane away from what it cannot jump, takes ramps onto trains,
// and leans towards the lane with coins and people.
//
//   autoplay::Move move = autoplay::Decide(view, fearFraction);

#include "autoplay/Sight.h"

#include <cstdint>

namespace autoplay {

enum class Move : uint8_t { None, Up, Down, Left, Right };
const char* MoveName(Move move);

// The decision for this frame, from what is seen.
Move Decide(const View& view, float fearFraction = 1.0f);

}  // namespace autoplay
