#include "track/PathGeneration.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

void PathGeneration::Update() {
    if (pathPieces.empty()) return;
    if (!(groundSize > 0.0f)) {
        dv::Log::Error("ground generator '{}' needs a positive groundSize, has {}", name(), groundSize);
        SetEnabled(false);
        return;
    }
    if (dv::Transform* right = thresholdPointRight.get()) FillSide(*transform(), *right, "right");
    dv::Transform* left = thresholdPointLeft.get();
    dv::Transform* marker = baseLeftPointPos.get();
    if (left && marker) FillSide(*marker, *left, "left");
}

void PathGeneration::FillSide(dv::Transform& marker, const dv::Transform& threshold, const char* side) {
    int laid = 0;
    while (marker.position().z < threshold.position().z) {
        if (laid == MAX_TILES_PER_FRAME) {
            dv::Log::Error("ground generator '{}': the {} threshold moves with its marker; stopped", name(), side);
            SetEnabled(false);
            return;
        }
        LayTile(marker);
        marker.Translate({0.0f, 0.0f, groundSize});
        ++laid;
    }
}

void PathGeneration::LayTile(const dv::Transform& at) {
    const dv::Prefab& pick = pathPieces[static_cast<size_t>(dv::Random::Range(0, static_cast<int>(pathPieces.size())))];
    if (!pick) return;
    dv::Instantiate(pick, at.position(), at.rotation());
}
