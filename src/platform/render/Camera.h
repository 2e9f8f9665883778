#pragma once
// Camera: the eye the scene is drawn through, at its object's world position and rotation
// (looking along the object's +z). Put it on the object a VirtualCamera moves, so a rig
// steers the view by steering a follow target.
//
//   auto* eye = GameObject::Create("Main Camera")->AddComponent<dv::Camera>();
//   eye->fieldOfView = 55.0f;
//
// With several cameras live, the one with the highest `depth` draws (the first made wins a
// tie); Camera::main() answers which. With none, the scene drawer draws the UI on the sky.

#include "platform/engine/Component.h"
#include "platform/render/CameraView.h"

namespace dv {

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float minHorizontalFieldOfView = 0.0f;  // degrees; a narrower window widens the vertical angle
    int depth = 0;

    // The drawing camera of the running engine, or null.
    static Camera* main();
    CameraView View() const;
};

}  // namespace dv
