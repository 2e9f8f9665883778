#pragma once
// TreelineMovement: a large carrier of the track. It scrolls with the world and, once it has
// passed its disappear point, jumps ahead by twice its own length (its collider's world
// size along z), so two treelines laid end to end leapfrog one another for ever. At each jump
// it swaps the track block (`Area`) it carries for a random one, which lays fresh segments.
// The treeline marked `planetAOrB` carries the tutorial stretch in a tutorial run, until its
// first jump.
//
//   auto* line = treeline->AddComponent<TreelineMovement>();
//   line->theCol = treeline->GetComponent<dv::BoxCollider>();
//   line->dissappearPoint = behindRunner->transform();
//   line->areas = {areaA, areaB};   // objects with an Area each, all inactive

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <vector>

namespace dv {
class Collider;
class GameObject;
class Transform;
}  // namespace dv

class TreelineMovement : public dv::Component {
public:
    bool planetAOrB = false;
    dv::Ref<dv::Transform> dissappearPoint;
    dv::Ref<dv::Collider> theCol;
    std::vector<dv::Ref<dv::GameObject>> areas;
    dv::Ref<dv::GameObject> turorialArea;
    std::int32_t areaIndex = 0;

    void Start() override;
    void Update() override;

private:
    void ActivateRandomArea();
    void SetAreaActive(bool value);
    bool reportedMissing_ = false;
};
