#include "platform/render/Camera.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace dv {

Camera* Camera::main() {
    if (!Engine::Exists()) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : Engine::Current().FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

CameraView Camera::View() const {
    return {.position = transform()->position(),
            .rotation = transform()->rotation(),
            .fieldOfView = fieldOfView,
            .nearClip = nearClip,
            .farClip = farClip,
            .minHorizontalFieldOfView = minHorizontalFieldOfView};
}

}  // namespace dv
