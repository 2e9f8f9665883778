#pragma once
// ThirdPersonCameraAim: a general over-the-shoulder camera for a character rig that aims a
// weapon. It stands behind, beside and above the character along the aim direction and turns
// smoothly to look at a point ahead. Not used by the runner; kept for rigs that need it.

#include "camera/WeaponAim.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class ThirdPersonCameraAim : public dv::Component {
public:
    void Awake() override;
    void LateUpdate() override;
    void ChangeCharacter(dv::GameObject* character);

    // Scene wiring for the private fields below.
    void SetCharacter(dv::GameObject* character) { m_character = character; }

private:
    void UpdateCamera();

    dv::Ref<dv::GameObject> m_character;
    float m_lookDistance = 10.0f;
    float m_depthOffset = -3.0f;
    float m_verticalOffset = 2.0f;
    float m_horizontalOffset = -2.0f;
    float m_rotationSpeed = 90.0f;
    dv::Ref<WeaponAim> m_weaponAnimator;
    dv::Quaternion m_currentRotation = dv::QuaternionIdentity();
    dv::Quaternion m_targetRotation = dv::QuaternionIdentity();
    dv::Vector3 m_lookPosition{0.0f};
    dv::Vector3 m_cameraPosition{0.0f};
};
