#pragma once
// App_Initialize: bends the world into the look of a small planet by setting the global
// shader values the curved-world shader reads, and leaves the frame rate to the platform.

#include "platform/engine/Component.h"

class App_Initialize : public dv::Component {
public:
    float _Curvature = 2.0f;
    float _Trimming = 0.1f;

    void Awake() override;
};
