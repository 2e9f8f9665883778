#include "platform/engine/physics/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"

#include <cmath>

namespace dv {
namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

Collider::~Collider() {
    if (entry_)
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->RemoveCollider(*this, false);
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(*this); }

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (!entry_) return;
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->ColliderChanged(*this);
}

void Collider::SetTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& value) {
    if (!Finite(value)) {
        Log::Error("collider on '{}': centre must be finite; kept", name());
        return;
    }
    if (center_ == value) return;
    center_ = value;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // A disabled body takes no part, so the search goes on above it.
    for (const Transform* t = transform(); t; t = t->parent())
        if (Rigidbody* body = t->gameObject()->GetComponent<Rigidbody>())
            if (body->enabled()) return body;
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform* t = transform();
    const Matrix4 m = t->localToWorldMatrix();
    const Vector3 s = glm::abs(t->lossyScale());
    Bounds b;
    b.center = Vector3(m * Vector4(center_, 1.0f));
    switch (shape_) {
        case ColliderShape::BOX: {
            const Vector3 half = static_cast<const BoxCollider*>(this)->size() * 0.5f;
            Vector3 ext{0.0f};
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) ext[row] += std::fabs(m[col][row]) * half[col];
            b.size = ext * 2.0f;
            break;
        }
        case ColliderShape::SPHERE: {
            const float r = static_cast<const SphereCollider*>(this)->radius() * std::max({s.x, s.y, s.z});
            b.size = Vector3(2.0f * r);
            break;
        }
        case ColliderShape::CAPSULE: {
            const auto* cap = static_cast<const CapsuleCollider*>(this);
            const float r = cap->radius() * std::max(s.x, s.z);
            const float halfSegment = std::max(0.0f, cap->height() * s.y * 0.5f - r);
            const Vector3 axis = glm::abs(t->rotation() * Vector3(0, 1, 0));
            b.size = (axis * halfSegment + Vector3(r)) * 2.0f;
            break;
        }
    }
    return b;
}

void BoxCollider::SetSize(const Vector3& value) {
    if (!Finite(value) || value.x < 0 || value.y < 0 || value.z < 0) {
        Log::Error("box collider on '{}': size ({}, {}, {}) must be finite and not negative; kept", name(), value.x,
                   value.y, value.z);
        return;
    }
    if (size_ == value) return;
    size_ = value;
    ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
    if (!std::isfinite(value) || value < 0) {
        Log::Error("sphere collider on '{}': radius {} must be finite and not negative; kept", name(), value);
        return;
    }
    if (radius_ == value) return;
    radius_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float value) {
    if (!std::isfinite(value) || value < 0) {
        Log::Error("capsule collider on '{}': radius {} must be finite and not negative; kept", name(), value);
        return;
    }
    if (radius_ == value) return;
    radius_ = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (!std::isfinite(value) || value < 0) {
        Log::Error("capsule collider on '{}': height {} must be finite and not negative; kept", name(), value);
        return;
    }
    if (height_ == value) return;
    height_ = value;
    ShapeChanged();
}

}  // namespace dv
