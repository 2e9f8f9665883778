#pragma once
// Transform: the position, rotation and scale of a game object relative to its parent,
// and the parent/children tree. World values are derived from the chain of parents on
// demand, so there is one source of truth: the local values.
//
//   t->SetParent(holder, /*worldPositionStays=*/false);
//   t->SetLocalScale({1, 1, 1});
//   for (Transform* child : t->children()) child->gameObject()->SetActive(false);

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <vector>

namespace dv {

class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
    void SetLocalRotation(const Quaternion& q) { localRotation_ = q; }
    void SetLocalScale(const Vector3& s) { localScale_ = s; }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);

    Vector3 eulerAngles() const { return EulerFromQuaternion(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(QuaternionFromEuler(degrees)); }
    void SetLocalEulerAngles(const Vector3& degrees) { localRotation_ = QuaternionFromEuler(degrees); }

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    // Moves by a world-space offset.
    void Translate(const Vector3& worldOffset) { SetPosition(position() + worldOffset); }
    void Rotate(const Vector3& eulerDegrees) { localRotation_ = localRotation_ * QuaternionFromEuler(eulerDegrees); }
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f)); }
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }

    Transform* parent() const { return parent_; }
    // Re-parents; keeps the world pose when worldPositionStays, else keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    Transform* Find(std::string_view childName) const;
    Transform* root();
    bool IsChildOf(const Transform* other) const;

private:
    friend class GameObject;
    friend class Engine;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_ = QuaternionIdentity();
    Vector3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace dv
