#pragma once
// BigHazzard: keeps big hazards from landing on top of one another. When a big hazard is
// created within 10 units of another live one (tagged "BigHazard"), it moves to z = -12 at
// that hazard's x, on the ground.
//
//   dv::Prefab wall("Wall", [](dv::GameObject& root) {
//       root.tag = "BigHazard";
//       root.AddComponent<BigHazzard>();
//   });

#include "platform/engine/Component.h"

class BigHazzard : public dv::Component {
public:
    static constexpr float MIN_SPACING = 10.0f;
    static constexpr float MOVED_Z = -12.0f;

    void Awake() override;
};
