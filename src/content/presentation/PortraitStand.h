#pragma once
// PortraitStand: stands its object, a 3D figure that rides with the camera (the results'
// portrait of the runner, a child of the camera's object), on a place of a screen's layout:
// its feet on the bottom of a marker box and its head at the marker's top, at a fixed depth in
// front of the camera. The layout moves with the window's shape and slides in with its screen,
// so the figure is placed again every frame it is shown.
//
//   auto* stand = portrait->AddComponent<content::PortraitStand>();
//   stand->marker = spotBox;                  // a RectTransform of the results' layout
//   stand->camera = eye->GetComponent<dv::Camera>();
//   stand->figureHeight = 1.85f;              // metres from its feet to the top of its head

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv {
class Camera;
namespace ui {
class RectTransform;
}
}  // namespace dv

namespace content {

class PortraitStand : public dv::Component {
public:
    dv::Ref<dv::ui::RectTransform> marker;
    dv::Ref<dv::Camera> camera;
    float figureHeight = 1.85f;
    float depth = 6.0f;  // metres in front of the camera

    void LateUpdate() override;
};

}  // namespace content
