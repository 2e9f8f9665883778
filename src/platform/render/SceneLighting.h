#pragma once
// SceneLighting: the look of a scene's 3D world: sky, sun, ambient light and distance fog.
// One per scene (the first enabled one counts); without one the renderer's defaults apply.
// The curved world's bend is not set here: it comes from the global shader values
// "_Curvature" and "_Trimming".
//
//   auto* look = GameObject::Create("Sun")->AddComponent<dv::SceneLighting>();
//   look->lightDirection = {0.3f, -1.0f, 0.6f};
//   look->fogEnd = 140.0f;

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace dv {

class SceneLighting final : public Component {
public:
    Color skyColor{0.56f, 0.80f, 0.96f, 1.0f};
    Vector3 lightDirection{-0.35f, -1.0f, 0.45f};  // world space, the way the sunlight travels
    Color lightColor{1.0f, 0.96f, 0.88f, 1.0f};
    Color ambientColor{0.46f, 0.50f, 0.58f, 1.0f};
    bool fog = true;
    Color fogColor{0.56f, 0.80f, 0.96f, 1.0f};
    float fogStart = 60.0f;  // metres from the camera
    float fogEnd = 180.0f;
};

}  // namespace dv
