#include "platform/engine/input/Wheel.h"

#include "platform/engine/Input.h"

#include <cmath>

namespace dv {
namespace {

struct WheelState {
    float fed = 0.0f;
    float latched = 0.0f;
};

WheelState& State() {
    static WheelState s;
    return s;
}

void Latch() {
    State().latched = State().fed;
    State().fed = 0.0f;
}

void ResetState() { State() = WheelState{}; }

[[maybe_unused]] const bool REGISTERED =
    (Input::AddFrameProcessor({.order = -100, .process = Latch, .reset = ResetState}), true);

}  // namespace

float Input::scrollDelta() { return State().latched; }

void Input::FeedScroll(float notches) {
    if (std::isfinite(notches)) State().fed += notches;
}

}  // namespace dv
