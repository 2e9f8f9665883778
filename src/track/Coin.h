#pragma once
// Coin: marks a coin object. It has no behaviour of its own; the runner's contact handler
// counts coins by their tag, and pooled track objects find their coins by this marker to
// show them again when they are reused.
//
//   coinObject->AddComponent<Coin>();

#include "platform/engine/Component.h"

class Coin : public dv::Component {};
