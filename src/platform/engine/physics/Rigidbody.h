#pragma once
// Rigidbody: puts its object under the physics world's control. A dynamic body falls with
// gravity, is pushed by contacts and writes its pose into its transform after every physics
// step; a kinematic body follows its transform (or MovePosition) and pushes dynamic bodies
// without being pushed back. Its shape is made of the solid colliders on its object and on
// its children (down to the next Rigidbody); trigger colliders among them report contacts on
// the body's behalf.
//
//   auto* body = runner->AddComponent<dv::Rigidbody>();
//   body->mass = 70.0f;
//   body->constraints = dv::RigidbodyConstraints::FREEZE_ROTATION;
//   body->SetVelocity({0, 12, 0});             // replaces all three components
//   mover->GetComponent<dv::Rigidbody>()->MovePosition(target);   // in FixedUpdate
//
// Fields are read at the start of every physics step, so they may change at any time; a
// change of mass, gravity, kinematic flag or constraints takes effect at that step.
// A body whose colliders are all triggers has nothing solid: it falls through the ground.
// Give it a solid collider (on its object or a child) to stand on.
// Setting the transform of a dynamic body teleports it (its velocity is kept). A sleeping
// body wakes when it is touched, when a velocity or force is set and on MovePosition.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <cstdint>

namespace dv {

namespace detail {
struct BodyEntry;
}

// Axes a body may not move along or turn about (world axes). Flags combine with |.
enum class RigidbodyConstraints : uint8_t {
    NONE = 0,
    FREEZE_POSITION_X = 1 << 0,
    FREEZE_POSITION_Y = 1 << 1,
    FREEZE_POSITION_Z = 1 << 2,
    FREEZE_ROTATION_X = 1 << 3,
    FREEZE_ROTATION_Y = 1 << 4,
    FREEZE_ROTATION_Z = 1 << 5,
    FREEZE_POSITION = (1 << 0) | (1 << 1) | (1 << 2),
    FREEZE_ROTATION = (1 << 3) | (1 << 4) | (1 << 5),
    FREEZE_ALL = 0x3f,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<uint8_t>(a) & 0x3f);
}
// True when every flag of `flags` is set in `value`.
constexpr bool HasConstraints(RigidbodyConstraints value, RigidbodyConstraints flags) {
    return (value & flags) == flags;
}

enum class ForceMode : uint8_t {
    FORCE,            // newtons, over the step (mass matters)
    ACCELERATION,     // metres per second squared, over the step (mass ignored)
    IMPULSE,          // newton-seconds, at once (mass matters)
    VELOCITY_CHANGE,  // metres per second, at once (mass ignored)
};

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;          // kilograms; a value that is not positive is reported and 0.001 used
    float drag = 0.0f;          // fraction of linear velocity lost per second, 0 ... 1
    float angularDrag = 0.05f;  // fraction of angular velocity lost per second, 0 ... 1
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::NONE;

    // World-space linear velocity in metres per second.
    Vector3 velocity() const;
    // Replaces all three components (frozen axes stay 0 once the step runs) and wakes the body.
    void SetVelocity(const Vector3& v);
    // World-space angular velocity in radians per second.
    void SetAngularVelocity(const Vector3& w);
    // Velocity and forces are ignored by kinematic bodies (they move by transform or MovePosition).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::FORCE);

    // Moves the body to a world position at the next physics step. A kinematic body sweeps
    // there (it pushes dynamic bodies on the way); a dynamic body is placed there with its
    // velocity kept. The transform shows the new pose after that step.
    void MovePosition(const Vector3& worldPosition);
    void MoveRotation(const Quaternion& worldRotation);

    // The body's pose in the world (its transform's pose until it joins the world).
    Vector3 position() const;
    Quaternion rotation() const;

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    detail::BodyEntry* entry_ = nullptr;  // owned by the world while the body takes part
    // Values set before the body joins the world, handed over when it does.
    Vector3 pendingVelocity_{0.0f};
    Vector3 pendingAngularVelocity_{0.0f};
};

}  // namespace dv
