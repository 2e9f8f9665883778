#pragma once
// Spin: turns its object about the vertical axis at a steady rate (coins, big coins), on game
// time, so a paused game holds them still.
//
//   go->AddComponent<content::Spin>()->degreesPerSecond = 180.0f;

#include "platform/engine/Component.h"

namespace content {

class Spin : public dv::Component {
public:
    float degreesPerSecond = 180.0f;
    void Update() override;
};

}  // namespace content
