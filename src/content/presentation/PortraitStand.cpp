#include "content/presentation/PortraitStand.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/render/Camera.h"

#include <cmath>

namespace content {

void PortraitStand::LateUpdate() {
    dv::Transform* f = transform();
    const dv::Camera* cam = camera.get();
    const dv::ui::RectTransform* spot = marker.get();
    const float w = float(dv::Screen::width()), h = float(dv::Screen::height());
    if (!cam || !spot || w <= 0.0f || h <= 0.0f || figureHeight <= 0.0f) return;
    const float tanHalf = std::tan(glm::radians(cam->View().VerticalFieldOfView(w / h)) * 0.5f);
    // The marker in normalised screen units (-1 ... 1, up is +y), then in the camera's frame
    // at the figure's depth: a screen height of 2 spans 2 * depth * tanHalf metres there.
    const dv::ui::Rect r = spot->WorldRect();
    const float x = (r.x + r.width * 0.5f) / w * 2.0f - 1.0f;
    const float feet = r.y / h * 2.0f - 1.0f;
    const float tall = r.height / h * 2.0f;
    const float metresPerUnit = depth * tanHalf;
    f->SetLocalPosition({x * metresPerUnit * (w / h), feet * metresPerUnit, depth});
    const float scale = tall * metresPerUnit / figureHeight;
    f->SetLocalScale({scale, scale, scale});
}

}  // namespace content
