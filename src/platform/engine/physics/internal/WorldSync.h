#pragma once
// The physics world's internals, for the physics layer's own sources: the entries that tie
// each collider and body to its Bullet objects, and the world's state with the work around a
// step. Before Bullet steps, Sync builds what joined, pushes moved transforms and changed
// settings into Bullet; after it, WriteBack moves the transforms of dynamic bodies and
// FindTouchingPairs collects the trigger pairs that touch. PhysicsWorld.cpp is the facade
// the components call; WorldSync.cpp holds this work.

#include "platform/engine/Math.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/TriggerEvents.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace dv {

namespace detail {

struct BodyEntry;

// A collider taking part. Solid colliders of a body are children of the body's compound
// shape; every other collider (static ones, and triggers, with or without a body) is a
// collision object of its own that follows its transform.
struct ColliderEntry {
    Collider* collider = nullptr;
    uint32_t serial = 0;
    BodyEntry* body = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // standalone colliders only
    bool needsBuild = true;
    bool needsAttach = true;
    bool trigger = false;  // as built
    bool movedSinceStep = true;
    bool warnedNotFinite = false;
    Vector3 lastPos{0.0f}, lastScale{-1.0f};
    Quaternion lastRot{1, 0, 0, 0};
    std::vector<const Transform*> chain;  // transforms from the collider's up to the root
    std::vector<float> childKey;          // local values between a body and its solid child
};

struct BodyEntry {
    Rigidbody* rigidbody = nullptr;
    uint32_t serial = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> solids;                      // compound child i is solids[i]
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // old shapes the compound may still name
    bool shapeDirty = true;
    bool inWorld = false;
    bool flagsApplied = false;
    // Settings as applied to Bullet.
    float mass = -1.0f, drag = -1.0f, angularDrag = -1.0f;
    bool kinematic = false, gravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::NONE;
    // The transform pose the world last wrote or read; a different one is a teleport.
    Vector3 lastPos{0.0f};
    Quaternion lastRot{1, 0, 0, 0};
    bool hasMovePos = false, hasMoveRot = false, movedByCall = false;
    bool warnedNotFinite = false;
    bool warnedMass = false;
    btTransform preStep = btTransform::getIdentity();  // the pose Bullet started the step from
    Vector3 movePos{0.0f};
    Quaternion moveRot{1, 0, 0, 0};
};

// What a Bullet object's user pointer is: a ColliderEntry (standalone colliders) or a BodyEntry.
enum ObjectKind : int { KIND_COLLIDER = 1, KIND_BODY = 2 };

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBtTransform(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const Quaternion& q) { return std::isfinite(q.w) && Finite(Vector3(q.x, q.y, q.z)); }

struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Bullet's pools of contact manifolds and collision algorithms, sized to the game: a run
// peaks at under a hundred touching pairs, where Bullet's default of 4,096 each holds some
// 4 MiB from the start. Past a pool's end Bullet allocates from the heap, so a busier scene
// is slower, never wrong.
inline btDefaultCollisionConstructionInfo CollisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

// Pairs Bullet should look at: nothing between two static colliders, nothing inside one
// body, and between solids only where something dynamic can be pushed.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace detail

struct PhysicsWorld::Impl {
    using BodyEntry = detail::BodyEntry;
    using ColliderEntry = detail::ColliderEntry;
    using WorldPose = detail::WorldPose;

    btDefaultCollisionConfiguration config{detail::CollisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    detail::PairFilter filter;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool stepping = false;
    bool attachDirty = true;
    uint32_t nextSerial = 1;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;  // by serial
    std::vector<std::unique_ptr<BodyEntry>> bodies;         // by serial
    std::unordered_map<uint32_t, ColliderEntry*> bySerial;
    std::vector<uint64_t> found;  // pairs touching after this step
    TriggerEvents events;
    TriggerEvents::Lookup lookup = [this](uint32_t serial) -> Collider* {
        auto it = bySerial.find(serial);
        return it == bySerial.end() ? nullptr : it->second->collider;
    };

    Impl();
    ~Impl();

    // Around a step. Sync brings Bullet up to date with the components and transforms;
    // WriteBack moves the transforms of dynamic bodies after it; FindTouchingPairs fills
    // `found` with the trigger pairs that touch.
    void Sync();
    void WriteBack();
    void FindTouchingPairs();
    // The collider a Bullet object stands for (a body's compound child by its index).
    ColliderEntry* SideOf(const btCollisionObject* o, int childIndex) const;
    // A leaving collider's Bullet object and its place in its body.
    void RemoveStandalone(ColliderEntry& e);
    void Detach(ColliderEntry& e);

    // Colliders.
    void RetireShape(ColliderEntry& e);
    // Whether the collider's parents are the ones it was attached under (no allocation: this
    // runs for every collider at every step).
    static bool SameChain(const ColliderEntry& e);
    void ResolveAttachment(ColliderEntry& e);
    void BuildCollider(ColliderEntry& e, const WorldPose& pose);
    void SyncCollider(ColliderEntry& e);

    // Bodies.
    // Local values between a solid child and its body: when they change, the child moved on the body.
    static std::vector<float> ChildKey(const ColliderEntry& e);
    static btTransform ChildLocal(const ColliderEntry& e);
    void RebuildBody(BodyEntry& b);
    void ApplySettings(BodyEntry& b);
    void SyncBodyPose(BodyEntry& b);
    void SyncChildren(BodyEntry& b);
    void ZeroFrozenVelocity(BodyEntry& b);
};

}  // namespace dv
