#include "platform/engine/physics/Rigidbody.h"

#include "platform/engine/Transform.h"
#include "platform/engine/physics/PhysicsWorld.h"

#include <cmath>

namespace dv {

Rigidbody::~Rigidbody() {
    if (entry_)
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->RemoveBody(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->RemoveBody(*this);
}

Vector3 Rigidbody::velocity() const {
    if (PhysicsWorld* w = entry_ ? PhysicsWorld::Find() : nullptr) return w->BodyVelocity(*this);
    return pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    pendingVelocity_ = v;
    if (PhysicsWorld* w = entry_ ? PhysicsWorld::Find() : nullptr) w->SetBodyVelocity(*this, v);
}

void Rigidbody::SetAngularVelocity(const Vector3& v) {
    pendingAngularVelocity_ = v;
    if (PhysicsWorld* w = entry_ ? PhysicsWorld::Find() : nullptr) w->SetBodyAngularVelocity(*this, v);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;
    if (PhysicsWorld* w = entry_ ? PhysicsWorld::Find() : nullptr) {
        w->AddBodyForce(*this, force, mode);
        return;
    }
    // Before the body joins, only the instant kinds can be kept (as a velocity).
    const float m = mass > 0.0f && std::isfinite(mass) ? mass : 0.001f;
    if (mode == ForceMode::IMPULSE) pendingVelocity_ += force / m;
    if (mode == ForceMode::VELOCITY_CHANGE) pendingVelocity_ += force;
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (PhysicsWorld* w = entry_ ? PhysicsWorld::Find() : nullptr)
        w->MoveBody(*this, &p, nullptr);
    else
        transform()->SetPosition(p);
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (PhysicsWorld* w = entry_ ? PhysicsWorld::Find() : nullptr)
        w->MoveBody(*this, nullptr, &q);
    else
        transform()->SetRotation(q);
}

Vector3 Rigidbody::position() const {
    Vector3 p;
    Quaternion q;
    if (PhysicsWorld* w = entry_ ? PhysicsWorld::Find() : nullptr)
        if (w->BodyPose(*this, p, q)) return p;
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    Vector3 p;
    Quaternion q;
    if (PhysicsWorld* w = entry_ ? PhysicsWorld::Find() : nullptr)
        if (w->BodyPose(*this, p, q)) return q;
    return transform()->rotation();
}

bool Rigidbody::IsSleeping() const {
    if (PhysicsWorld* w = entry_ ? PhysicsWorld::Find() : nullptr) return w->BodySleeping(*this);
    return false;
}

void Rigidbody::WakeUp() {
    if (PhysicsWorld* w = entry_ ? PhysicsWorld::Find() : nullptr) w->SetBodySleeping(*this, false);
}

void Rigidbody::Sleep() {
    if (PhysicsWorld* w = entry_ ? PhysicsWorld::Find() : nullptr) w->SetBodySleeping(*this, true);
}

}  // namespace dv
