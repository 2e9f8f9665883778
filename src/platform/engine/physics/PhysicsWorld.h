#pragma once
// PhysicsWorld (internal to the physics layer; game code uses Physics, Rigidbody and the
// colliders): the Bullet world behind the components. It plugs into the engine as its
// PhysicsStepper the first time it is asked for, and is freed by the engine's shutdown hook,
// after every object is gone.
//
// Each step: colliders and bodies that joined since the last step are built; moved
// transforms are pushed into the world (static colliders, kinematic bodies, teleported
// dynamic bodies, triggers of bodies); field changes of bodies are applied; Bullet steps
// once; dynamic bodies write their pose into their transforms; trigger pairs are compared with
// the last step's and enter/exit hooks are called. This class is the facade the components
// call; the entries and the work around each step are in internal/WorldSync.

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/physics/Physics.h"

#include <memory>
#include <vector>

namespace dv {

class PhysicsWorld final : public PhysicsStepper {
public:
    // The world of the running engine, made and installed on first use.
    static PhysicsWorld& Get();
    // The world of the running engine if it has one (no engine, or none made yet: null).
    static PhysicsWorld* Find();

    ~PhysicsWorld() override;

    void Step(float fixedDeltaTime) override;
    void OnComponentDestroyed(Component& c) override;

    void AddCollider(Collider& c);
    // Ends the collider's pairs; notify tells the sides that stay (not from a destructor,
    // where the leaving collider is half gone).
    void RemoveCollider(Collider& c, bool notify = true);
    void ColliderChanged(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);

    Vector3 BodyVelocity(const Rigidbody& b) const;
    void SetBodyVelocity(Rigidbody& b, const Vector3& v);
    void SetBodyAngularVelocity(Rigidbody& b, const Vector3& w);
    void AddBodyForce(Rigidbody& b, const Vector3& f, ForceMode mode);
    void MoveBody(Rigidbody& b, const Vector3* position, const Quaternion* rotation);
    bool BodySleeping(const Rigidbody& b) const;
    void SetBodySleeping(Rigidbody& b, bool sleeping);
    bool BodyPose(const Rigidbody& b, Vector3& outPosition, Quaternion& outRotation) const;

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                         QueryTriggers triggers);
    bool stepping() const;

    struct Impl;

private:
    PhysicsWorld();
    std::unique_ptr<Impl> impl_;
};

}  // namespace dv
