#include "track/RandomOutsideGenerator.h"

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "run/GameManager.h"

#include <algorithm>

void RandomOutsideGenerator::Start() { objectGenCounter = timeBetweenObjects; }

void RandomOutsideGenerator::Update() {
    if (!GameManager::_canMove) return;
    objectGenCounter -= dv::Time::deltaTime();
    if (objectGenCounter > 0.0f) return;
    if (!objects.empty() && minPoint && maxPoint) {
        const dv::Prefab& pick = objects[static_cast<size_t>(dv::Random::Range(0, static_cast<int>(objects.size())))];
        const float x = dv::Random::Range(minPoint->position().x, maxPoint->position().x);
        const dv::Vector3 own = transform()->position();
        const float yaw = dv::Random::Range(-45.0f, 45.0f);
        dv::Instantiate(pick, {x, own.y, own.z}, dv::QuaternionFromEuler({0.0f, yaw, 0.0f}));
    }
    const float multiplier = theGM ? theGM->speedMultiplier : 1.0f;
    objectGenCounter = dv::Random::Range(0.5f * timeBetweenObjects, 1.5f * timeBetweenObjects) / multiplier;
}

namespace {

// The game generator's ranges (an integer range excludes its upper end, a float range includes
// both), on a caller's own SplitMix64 stream.
float StreamRange(uint64_t& stream, float a, float b) {
    const float t = static_cast<float>(dv::Random::SplitMix64(stream) >> 40) / 16777215.0f;
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    const float r = lo + (hi - lo) * t;
    return r > hi ? hi : r;
}

size_t StreamIndex(uint64_t& stream, size_t count) {
    return static_cast<size_t>(((dv::Random::SplitMix64(stream) >> 32) * count) >> 32);
}

}  // namespace

int RandomOutsideGenerator::Prefill(float fromZ, float worldSpeed, uint64_t& stream) {
    if (objects.empty() || !minPoint || !maxPoint || !(timeBetweenObjects > 0.0f) || !(worldSpeed > 0.0f)) return 0;
    const float multiplier = theGM && theGM->speedMultiplier > 0.0f ? theGM->speedMultiplier : 1.0f;
    const dv::Vector3 own = transform()->position();
    // Walk back from the next spawn: each object already out is one random interval behind the
    // one after it. The first live spawn comes timeBetweenObjects after the start, so the
    // nearest laid object stands an interval less that much behind the generator (or beside
    // it): the seam between laid and live objects is an interval, or the first wait if longer.
    auto interval = [&] {
        return StreamRange(stream, 0.5f * timeBetweenObjects, 1.5f * timeBetweenObjects) / multiplier;
    };
    int laid = 0;
    for (float behind = std::max(0.0f, interval() - timeBetweenObjects);; behind += interval()) {
        const float z = own.z - behind * worldSpeed;
        if (z < fromZ) break;
        const dv::Prefab& pick = objects[StreamIndex(stream, objects.size())];
        const float x = StreamRange(stream, minPoint->position().x, maxPoint->position().x);
        const float yaw = StreamRange(stream, -45.0f, 45.0f);
        dv::Instantiate(pick, {x, own.y, z}, dv::QuaternionFromEuler({0.0f, yaw, 0.0f}));
        ++laid;
    }
    return laid;
}
