#pragma once
// moveCloud: a cloud image drifting right across an interface layer. Each frame it closes the
// fraction frame time x `speed` of its gap to x = 800 in the layer (its RectTransform's anchored
// position), and is destroyed once it reaches x = 600 (about ln 6 / `speed` seconds after
// starting at -400).
//
//   cloud->AddComponent<moveCloud>()->speed = 0.05f;

#include "platform/engine/Component.h"

class moveCloud : public dv::Component {
public:
    float speed = 0.0f;

    void Update() override;
};
