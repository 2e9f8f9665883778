#pragma once
// SlideHazard: an obstacle the runner slides under; when created it turns to face the same way
// as the runner, whatever yaw its spawner gave it.
//
//   barrierRoot.AddComponent<SlideHazard>();

#include "platform/engine/Component.h"

class SlideHazard : public dv::Component {
public:
    void Awake() override;
};
