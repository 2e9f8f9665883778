#pragma once
// ChaseStrafer: a zombie model's movement and animation driver. Every physics step it eases a
// forward input towards twice the horde's walk speed and a sideways input towards 0 while the
// run moves (towards 1 once it stops, so the zombies turn aside), turns the two into a flat
// direction in the camera's frame, pushes its rigid body along the smoothed direction and
// hands the direction, in the model's own frame, to the animation.
//
//   auto* driver = zombieModel->AddComponent<ChaseStrafer>();
//   driver->Initialize(*zombieModel);   // its animation state machine and rigid body

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace dv {
class Animator;
class GameObject;
class Rigidbody;
class Transform;
}  // namespace dv

class ChaseStrafer : public dv::Component {
public:
    float m_moveSpeed = 2.0f;
    dv::Ref<dv::Animator> m_animator;
    dv::Ref<dv::Rigidbody> m_rigidBody;
    float m_currentV = 0.0f;
    float m_currentH = 0.0f;
    float movementSpeed = 0.0f;
    const float m_interpolation = 10.0f;
    dv::Vector3 m_currentDirection{0.0f};
    bool m_isGrounded = false;
    // Stops the driver; nothing in the game sets these.
    bool IsDead = false;
    bool IsZombie = false;
    bool ifChase = true;
    dv::Ref<dv::Transform> cameraData;

    // Takes the state machine and rigid body of the given character object.
    void Initialize(dv::GameObject& character);

    void Start() override;
    void FixedUpdate() override;

    void DirectUpdate();
};
