#pragma once
// PathGeneration: lays ground tiles ahead on two sides. The right side's next tile goes where
// this object stands, the left side's where `baseLeftPointPos` stands; whenever that point is
// below its threshold's depth, a random tile is laid there and the point moves ahead by
// `groundSize`, as many times as the gap needs (a long frame must not leave the ground behind
// for good). This object and the left marker scroll back with the world (they are children of
// scrolling objects or carry ObjectMovement); the thresholds must not move with them.
//
//   auto* gen = groundRoot->AddComponent<PathGeneration>();
//   gen->pathPieces = {tileA, tileB};
//   gen->thresholdPointRight = aheadRight->transform();
//   gen->thresholdPointLeft = aheadLeft->transform();
//   gen->baseLeftPointPos = leftMarker->transform();

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

#include <vector>

namespace dv {
class Transform;
}

class PathGeneration : public dv::Component {
public:
    std::vector<dv::Prefab> pathPieces;
    dv::Ref<dv::Transform> thresholdPointRight;
    dv::Ref<dv::Transform> thresholdPointLeft;
    dv::Ref<dv::Transform> baseLeftPointPos;
    float groundSize = 3.2f;

    // A gap that needs more tiles than this in one frame means the threshold moves with its
    // marker (scene content error): laying on would never end.
    static constexpr int MAX_TILES_PER_FRAME = 1024;

    void Update() override;

private:
    void FillSide(dv::Transform& marker, const dv::Transform& threshold, const char* side);
    void LayTile(const dv::Transform& at);
};
