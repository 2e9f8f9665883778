#pragma once
// KeepInFrame: holds a figure inside a band of its camera's view by raising or lowering the
// camera (keeping where it looks), after the rig has placed it for the frame. The run's
// camera follows the runner's height with some lag, so without it a climb onto a roof, a jump
// from one or the drop-in after a revive would carry the runner under the HUD or out of the
// picture. Within the band the rig alone decides; at its edges the camera moves just enough.
//
//   auto* keep = eye->AddComponent<content::KeepInFrame>();  // after the VirtualCamera
//   keep->target = runner->transform();
//   keep->height = 1.8f;       // the figure stands this tall above its origin
//   keep->top = 0.34f;         // its head stays at or under this screen height (-1 ... 1)
//   keep->bottom = -0.85f;     // its feet at or over this one
//
// The band is in normalised screen heights (-1 the bottom edge, 1 the top), so it holds at
// every window shape; the lens is the Camera on the same object.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv {
class Transform;
}

namespace content {

class KeepInFrame : public dv::Component {
public:
    dv::Ref<dv::Transform> target;
    float height = 1.8f;
    float top = 0.34f;
    float bottom = -0.85f;

    void LateUpdate() override;
};

}  // namespace content
