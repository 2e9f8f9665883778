#pragma once
// SceneLighting: the look of a scene's 3D world: sky, sun, ambient light and distance fog.
// The sun shines along its object's forward (+z) axis, so rotating the object moves the
// light. One per scene; without one the renderer's defaults apply. The curved world's bend
// is not set here: it comes from the global shader values "_Curvature" and "_Trimming".
//
//   auto* look = GameObject::Create("Sun")->AddComponent<dv::SceneLighting>();
//   look->transform()->SetEulerAngles({50, -30, 0});
//   look->fogEnd = 140.0f;

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace dv {

class SceneLighting final : public Component {
public:
    Color skyColor{0.56f, 0.80f, 0.96f, 1.0f};
    Color lightColor{1.0f, 0.96f, 0.88f, 1.0f};
    Color ambientColor{0.46f, 0.50f, 0.58f, 1.0f};
    bool fog = true;
    Color fogColor{0.56f, 0.80f, 0.96f, 1.0f};
    float fogStart = 60.0f;  // metres from the camera
    float fogEnd = 180.0f;
};

}  // namespace dv
