#include "camera/ThirdPersonCameraAim.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>

void ThirdPersonCameraAim::Awake() {
    if (m_character) m_weaponAnimator = m_character->GetComponent<WeaponAim>();
    UpdateCamera();
}

void ThirdPersonCameraAim::LateUpdate() { UpdateCamera(); }

void ThirdPersonCameraAim::ChangeCharacter(dv::GameObject* character) {
    m_character = character;
    m_weaponAnimator = character ? character->GetComponent<WeaponAim>() : nullptr;
    UpdateCamera();
}

void ThirdPersonCameraAim::UpdateCamera() {
    // Without a character or its aiming rig there is nothing to aim along.
    if (!m_character || !m_weaponAnimator) return;
    const dv::Vector3 characterPosition = m_character->transform()->position();
    const dv::Vector3 aim = m_weaponAnimator->AimDirection();
    if (glm::length(aim) < 1e-6f) return;
    m_lookPosition = characterPosition + aim * m_lookDistance;
    const dv::Vector3 up(0.0f, 1.0f, 0.0f);
    const dv::Vector3 d = glm::normalize(aim);
    const dv::Vector3 r = glm::cross(up, d);
    m_cameraPosition = characterPosition + d * m_depthOffset + r * m_horizontalOffset + up * m_verticalOffset;
    transform()->SetPosition(m_cameraPosition);
    const dv::Vector3 look = m_lookPosition - m_cameraPosition;
    if (glm::length(look) < 1e-6f) return;
    m_targetRotation = glm::quatLookAtLH(glm::normalize(look), up);
    const float t = std::clamp(m_rotationSpeed * dv::Time::deltaTime(), 0.0f, 1.0f);
    m_currentRotation = glm::slerp(m_currentRotation, m_targetRotation, t);
    transform()->SetRotation(m_currentRotation);
}
