#pragma once
// TriggerEvents (internal to the physics layer): which collider pairs are touching as far as
// game code has been told, and the telling itself. The world hands it the pairs found touching
// after each step and the colliders that leave; it calls OnTriggerEnter / OnTriggerExit on the
// components of both sides in the order and under the rules Collider.h states. Colliders are
// named by the serial number they got when they joined the world.

#include "platform/engine/Object.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace dv {

class Collider;

class TriggerEvents {
public:
    // The live collider with this serial, or null once it has left the world.
    using Lookup = std::function<Collider*(uint32_t serial)>;

    static uint64_t PairKey(uint32_t a, uint32_t b) {
        if (a > b) std::swap(a, b);
        return (static_cast<uint64_t>(a) << 32) | b;
    }

    // Tells the exits of pairs no longer in `touching`, then the enters of new ones.
    // `touching` is sorted and without repeats.
    void Update(const std::vector<uint64_t>& touching, const Lookup& lookup);
    // Ends every pair of a collider leaving the world; the sides that stay are told (unless
    // notify is false), at once or, for the pair whose enter is being told, right after it.
    void ColliderLeft(uint32_t serial, Collider& leaving, bool notify, const Lookup& lookup);

    const std::vector<uint64_t>& pairs() const { return pairs_; }

private:
    std::vector<uint64_t> pairs_;                                // entered and not exited, sorted
    uint64_t deliveringKey_ = 0;                                 // the pair whose enter is being told
    std::vector<std::pair<uint32_t, Ref<Collider>>> owedExits_;  // (side that stays, side that left)
};

}  // namespace dv
