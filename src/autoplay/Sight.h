#pragma once
// What the autoplay bot sees: the runner and every tagged object near him in both lanes, as
// boxes along the track. Look reads the live run scene; LookAround does the same for a runner
// described by hand. What is seen is plain data, so the decision on it can be checked on
// hand-built situations.
//
//   autoplay::View view = autoplay::Look(*runner, GameManager::_worldSpeed,
//                                        autoplay::LookAhead(GameManager::_worldSpeed));

#include <cstdint>
#include <vector>

class PlayerController;

namespace autoplay {

// Lanes by index: 0 is the right lane (x = 0), 1 the left lane (x = -3.5).
inline constexpr int RIGHT = 0;
inline constexpr int LEFT = 1;
float LaneX(int lane);

// What the bot knows of the runner.
struct RunnerView {
    int lane = RIGHT;   // the lane he is on or easing to
    float x = 0.0f;     // where he stands now
    float feet = 0.0f;  // height of the soles (0 on the track, about 3 on a roof)
    bool onGround = true;
    bool sliding = false;
    float radius = 0.4f;      // of his capsule, along the track
    float speed = 12.0f;      // the world's speed towards him
    float jumpSpeed = 12.0f;  // upwards speed of a swipe jump
    float gravity = 32.0f;    // downwards acceleration
    float slideTime = 0.8f;   // how long a slide lasts
    float slideLeft = 0.0f;   // of the slide under way (0: not sliding)
};

enum class ThingKind : uint8_t {
    Hazard,       // "Hazard": low ones are jumped, tall ones (sides of trains and blocks) avoided
    BigHazard,    // "BigHazard": always avoided
    SlideHazard,  // "SlideHazard": slid under
    Ramp,         // "RampBlock": a ramp up onto the block behind it
    Coin,         // "Coin" (1) and "BigCoin" (10)
    Person,       // "Infected", not yet bumped
};

// One object ahead, as a box in world space along the track (z grows away from the runner).
struct Thing {
    ThingKind kind = ThingKind::Hazard;
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
    float closing = 1.0f;  // how much faster than the world it comes (2 for a driving car)
    int value = 0;         // pickups: coins it is worth
    bool InLane(int lane) const;
};

struct View {
    RunnerView runner;
    std::vector<Thing> things;
};

// What the bot sees in the live scene: the runner and every tagged object within lookAhead
// world units in front of him (and a little behind, so what he is passing still counts).
View Look(const PlayerController& runner, float worldSpeed, float lookAhead);
// The same for a runner described by hand (tests, tools).
View LookAround(const RunnerView& runner, float lookAhead);
// How far the bot looks at a given world speed.
float LookAhead(float worldSpeed);

}  // namespace autoplay
