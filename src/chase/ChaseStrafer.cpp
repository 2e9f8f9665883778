#include "chase/ChaseStrafer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "run/GameManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Spherical blend of two directions (their lengths blend linearly), t clamped to 0 ... 1;
// a zero vector on either side blends linearly.
dv::Vector3 SlerpDirection(const dv::Vector3& a, const dv::Vector3& b, float t) {
    t = dv::Mathf::Clamp01(t);
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const dv::Vector3 na = a / la;
    const dv::Vector3 nb = b / lb;
    const float cosAngle = dv::Mathf::Clamp(glm::dot(na, nb), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    const float length = la + (lb - la) * t;
    if (angle < 1e-5f) return glm::normalize(na + (nb - na) * t) * length;
    // Opposite directions have no single plane to turn in: turn about the vertical.
    dv::Vector3 axis = glm::cross(na, nb);
    if (glm::length(axis) < 1e-6f) axis = dv::Vector3(0.0f, 1.0f, 0.0f);
    const dv::Quaternion turn = glm::angleAxis(angle * t, glm::normalize(axis));
    return (turn * na) * length;
}

}  // namespace

void ChaseStrafer::Initialize(dv::GameObject& character) {
    m_animator = character.GetComponent<dv::Animator>();
    m_rigidBody = character.GetComponent<dv::Rigidbody>();
}

void ChaseStrafer::Start() {
    if (ifChase)
        if (GameManager* gm = GameManager::instance.get()) movementSpeed = gm->speedMoveAnimation;
    m_rigidBody = GetComponentInParent<dv::Rigidbody>();
    dv::Camera* camera = dv::Camera::main();
    if (!camera) camera = dv::FindObjectOfType<dv::Camera>();
    cameraData = camera ? camera->transform() : nullptr;
}

void ChaseStrafer::FixedUpdate() {
    m_isGrounded = true;
    if (dv::Animator* anim = m_animator.get()) anim->SetBool("Grounded", true);
    if (!IsDead) DirectUpdate();
}

void ChaseStrafer::DirectUpdate() {
    const float t = dv::Time::deltaTime();
    const float f = std::min(1.0f, t * m_interpolation);
    GameManager* gm = GameManager::instance.get();
    m_currentV = dv::Mathf::Lerp(m_currentV, 2.0f * movementSpeed, f);
    m_currentH = dv::Mathf::Lerp(m_currentH, gm && gm->canMove ? 0.0f : 1.0f, f);

    // Without a camera the world's axes stand in for its frame.
    dv::Transform* cam = cameraData.get();
    const dv::Vector3 right = cam ? cam->right() : dv::Vector3(1.0f, 0.0f, 0.0f);
    const dv::Vector3 forward = cam ? cam->forward() : dv::Vector3(0.0f, 0.0f, 1.0f);
    dv::Vector3 d = right * m_currentH + forward * m_currentV;
    const float length = glm::length(d);
    d.y = 0.0f;
    const float flat = glm::length(d);
    d = flat > 1e-6f ? d / flat * length : dv::Vector3(0.0f);

    if (d != dv::Vector3(0.0f)) {
        m_currentDirection = SlerpDirection(m_currentDirection, d, t * m_interpolation);
        const dv::Vector3 step = m_currentDirection * m_moveSpeed * t;
        if (dv::Rigidbody* body = m_rigidBody.get())
            body->MovePosition(body->position() + step);
        else
            transform()->Translate(step);
    }

    const dv::Vector3 l = glm::inverse(transform()->rotation()) * d;
    if (ifChase)
        if (dv::Animator* anim = m_animator.get()) {
            anim->SetFloat("MoveHorizontal", l.x);
            anim->SetFloat("MoveVertical", l.z);
        }
}
