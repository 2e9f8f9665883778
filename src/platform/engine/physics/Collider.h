#pragma once
// Colliders: the shapes the physics world knows. A collider on an object (or below one) with
// a Rigidbody belongs to that body; any other collider is a static shape that follows its
// transform at every physics step (the whole scrolling world is made of these). A trigger
// collider pushes nothing and reports contacts instead.
//
//   auto* capsule = runner->AddComponent<dv::CapsuleCollider>();
//   capsule->SetRadius(0.3f);
//   capsule->SetHeight(1.8f);
//   capsule->SetCenter({0, 0.83f, 0});
//   capsule->SetTrigger(true);
//   float length = treeline->GetComponent<dv::BoxCollider>()->bounds().size.z;
//
//   class Coin : public dv::Component {
//       void OnTriggerEnter(dv::Collider& other) override { if (other.CompareTag("Player")) ... }
//   };
//
// Trigger events. After each physics step, for every pair of colliders that began or stopped
// touching, OnTriggerEnter / OnTriggerExit(other) is called on every active and enabled
// component of both objects, and of the Rigidbody's object when a collider sits on one of
// its children. A pair reports when at least one of the two is a trigger and at least one
// belongs to a Rigidbody (kinematic or not); two colliders of the same body never pair.
// Within a step, exits come before enters, each in the order the colliders joined the world.
// Contacts are found at the start of the step, so they reflect the poses of that moment.
// Once a pair's enter has begun, both sides hear it even if the first side's hook deactivates
// one of them (a coin that hides itself is still the runner's coin); the exit that follows
// waits until both sides have heard the enter. Hooks may create, deactivate and Destroy
// objects; DestroyImmediate of the other side inside a hook cuts that pair's remaining calls.
//
// Leaving the world. A collider leaves the world when it is disabled, its object is
// deactivated or it (or its object) is destroyed. Every pair it was in ends at once: the side
// that stays (if its object is still active and not being destroyed) hears
// OnTriggerExit(leaving collider) at that moment, while the leaving collider is still valid;
// the leaving side hears nothing. A collider that comes back and still overlaps reports a
// fresh enter after the next step. So for the side that stays, every enter is followed by
// exactly one exit. A Rigidbody that comes or goes does not take its colliders out: they pass
// to the next body above (or become static) at the next step, and a pair that no longer
// qualifies then ends like any other, with exits to both sides.
//
// Changes of shape (centre, size, radius, height), of the trigger flag, of the object's
// scale and of parenting take effect at the next physics step or query.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <cstdint>

namespace dv {

class Rigidbody;

namespace detail {
struct ColliderEntry;
}

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 size{0.0f};

    Vector3 min() const { return center - size * 0.5f; }
    Vector3 max() const { return center + size * 0.5f; }
    bool Contains(const Vector3& p) const;
};

enum class ColliderShape : uint8_t { BOX, SPHERE, CAPSULE };

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool value);

    // Offset of the shape from the object's origin, in the object's local space.
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& value);

    // The world-space box around the shape, from the transform as it is now.
    Bounds bounds() const;
    // The Rigidbody this collider belongs to: on its object or the nearest one above it.
    Rigidbody* attachedRigidbody() const;

    ColliderShape shape() const { return shape_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}
    // Tells the world the shape must be rebuilt.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    detail::ColliderEntry* entry_ = nullptr;  // owned by the world while the collider takes part
    ColliderShape shape_;
    bool isTrigger_ = false;
    Vector3 center_{0.0f};
};

// A box of `size` (local units, scaled by the object's scale) around `center`.
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::BOX) {}
    Vector3 size() const { return size_; }
    void SetSize(const Vector3& value);

private:
    Vector3 size_{1.0f};
};

// A sphere of `radius` (scaled by the largest axis of the object's scale) around `center`.
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::SPHERE) {}
    float radius() const { return radius_; }
    void SetRadius(float value);

private:
    float radius_ = 0.5f;
};

// A capsule standing along the object's y axis: `height` is the full length, caps included
// (a height below 2 × radius is a sphere), `radius` is scaled by the larger of the x and z
// scales and `height` by the y scale. The runner's slide changes height and centre at run time.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::CAPSULE) {}
    float radius() const { return radius_; }
    void SetRadius(float value);
    float height() const { return height_; }
    void SetHeight(float value);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

}  // namespace dv
