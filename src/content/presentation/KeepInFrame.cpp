#include "content/presentation/KeepInFrame.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace content {

void KeepInFrame::LateUpdate() {
    const dv::Transform* figure = target.get();
    const dv::Camera* camera = gameObject()->GetComponent<dv::Camera>();
    if (!figure || !camera || dv::Screen::height() <= 0) return;
    const dv::CameraView view = camera->View();
    const float aspect = float(dv::Screen::width()) / float(dv::Screen::height());
    const float tanHalf = std::tan(glm::radians(view.VerticalFieldOfView(aspect)) * 0.5f);
    const dv::Quaternion toCamera = glm::inverse(view.rotation);
    // Raising the camera by d moves a point's camera coordinates by -d * up.
    const dv::Vector3 up = toCamera * dv::Vector3(0.0f, 1.0f, 0.0f);
    const dv::Vector3 feet = toCamera * (figure->position() - view.position);
    const dv::Vector3 head = toCamera * (figure->position() + dv::Vector3(0.0f, height, 0.0f) - view.position);
    if (feet.z < 0.5f || head.z < 0.5f) return;  // beside or behind the camera: nothing to frame

    // A point sits at screen height h when y = h * tanHalf * z; both sides are linear in d.
    auto shiftFor = [&](const dv::Vector3& p, float h) {
        const float k = h * tanHalf;
        const float rate = up.y - k * up.z;
        return rate > 1e-4f ? (p.y - k * p.z) / rate : 0.0f;
    };
    const float lowest = shiftFor(head, top);      // rise at least this far to keep the head under `top`
    const float highest = shiftFor(feet, bottom);  // and at most this far to keep the feet over `bottom`
    float shift = 0.0f;
    if (lowest > 0.0f)
        shift = lowest;  // the head wins when the figure is taller than the band
    else if (highest < 0.0f)
        shift = highest;
    if (shift != 0.0f) transform()->SetPosition(view.position + dv::Vector3(0.0f, shift, 0.0f));
}

}  // namespace content
