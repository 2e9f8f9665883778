#pragma once
// The lane stagger of the spawners: both lane countdowns get the mean interval, then one lane
// (the left one when a draw from 0 ... 100 is at most 50) waits one second more, so the first
// spawns of the two lanes come a second apart.
//
//   LaneStagger(timeBetweenCoins, coinsGenCounterRight, coinsGenCounterLeft);

#include "platform/engine/Random.h"

inline void LaneStagger(float mean, float& right, float& left) {
    right = mean;
    left = mean;
    if (dv::Random::Range(0, 101) <= 50)
        left += 1.0f;
    else
        right += 1.0f;
}
