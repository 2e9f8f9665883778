#include "platform/engine/physics/PhysicsWorld.h"

#include "platform/engine/physics/TriggerEvents.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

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

}  // namespace detail

using detail::BodyEntry;
using detail::ColliderEntry;

namespace {

PhysicsWorld* g_world = nullptr;
uint64_t g_worldEngine = 0;

enum ObjectKind : int { KIND_COLLIDER = 1, KIND_BODY = 2 };

btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// The owning body of a Bullet object (null for a static collider).
BodyEntry* OwnerOf(const btCollisionObject* o) {
    if (o->getUserIndex() == KIND_BODY) return static_cast<BodyEntry*>(o->getUserPointer());
    return static_cast<ColliderEntry*>(o->getUserPointer())->body;
}

bool IsTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == KIND_COLLIDER && static_cast<ColliderEntry*>(o->getUserPointer())->trigger;
}

// Pairs Bullet should look at: nothing between two static colliders, nothing inside one
// body, and between solids only where something dynamic can be pushed.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const BodyEntry* b0 = OwnerOf(o0);
        const BodyEntry* b1 = OwnerOf(o1);
        if (!b0 && !b1) return false;
        if (b0 == b1) return false;
        if (o0->getUserIndex() == KIND_BODY && b0->solids.empty()) return false;
        if (o1->getUserIndex() == KIND_BODY && b1->solids.empty()) return false;
        if (IsTriggerObject(o0) || IsTriggerObject(o1)) return true;
        const bool dynamic0 = b0 && !b0->kinematic;
        const bool dynamic1 = b1 && !b1->kinematic;
        return dynamic0 || dynamic1;
    }
};

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const Vector3& scale) {
    constexpr float MIN_SIZE = 1e-4f;
    switch (c.shape()) {
        case ColliderShape::BOX: {
            const Vector3 half = glm::max(static_cast<const BoxCollider&>(c).size() * scale * 0.5f, Vector3(MIN_SIZE));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderShape::SPHERE: {
            const float r = static_cast<const SphereCollider&>(c).radius() * std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(r, MIN_SIZE));
        }
        case ColliderShape::CAPSULE: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const float r = std::max(cap.radius() * std::max(scale.x, scale.z), MIN_SIZE);
            const float cylinder = std::max(0.0f, cap.height() * scale.y - 2.0f * r);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return nullptr;
}

struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Where a collider's shape sits: the object's pose with the centre offset applied. One walk
// up the parents composing translation, rotation and scale, the same as Transform's matrices
// give but without building them (this runs for every collider at every step).
WorldPose ShapePose(const Collider& c) {
    WorldPose p{c.center(), QuaternionIdentity(), Vector3(1.0f)};
    for (const Transform* t = c.transform(); t; t = t->parent()) {
        const Vector3 s = t->localScale();
        const Quaternion q = t->localRotation();
        p.position = t->localPosition() + q * (s * p.position);
        p.rotation = q * p.rotation;
        p.scale = s * p.scale;
    }
    p.scale = glm::abs(p.scale);
    return p;
}

btTransform ToBtTransform(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) { return std::isfinite(q.w) && Finite(Vector3(q.x, q.y, q.z)); }

// A transform that went to NaN or infinity would poison Bullet's broadphase tree: such a pose
// is refused (the collider stays where it was) and reported once.
bool UsablePose(const Vector3& p, const Quaternion& q, const Vector3& s, const Component& c, bool& warned) {
    if (Finite(p) && Finite(q) && Finite(s)) {
        warned = false;
        return true;
    }
    if (!warned)
        Log::Error("physics: '{}' has a position, rotation or scale that is not finite; it keeps its last pose",
                   c.name());
    warned = true;
    return false;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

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

    Impl() {
        world.setGravity(ToBt(gravity));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& c : colliders)
            if (c->object) world.removeCollisionObject(c->object.get());
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
    }

    // ------------------------------------------------------------ building

    void RemoveStandalone(ColliderEntry& e) {
        if (!e.object) return;
        world.removeCollisionObject(e.object.get());
        e.object.reset();
    }

    void RetireShape(ColliderEntry& e) {
        RemoveStandalone(e);
        if (!e.shape) return;
        if (e.body && !e.body->solids.empty() &&
            std::find(e.body->solids.begin(), e.body->solids.end(), &e) != e.body->solids.end()) {
            // The compound still names it until its next rebuild.
            e.body->retired.push_back(std::move(e.shape));
            e.body->shapeDirty = true;
        } else {
            e.shape.reset();
        }
    }

    void Detach(ColliderEntry& e) {
        if (!e.body) return;
        BodyEntry& b = *e.body;
        RetireShape(e);
        for (ColliderEntry*& s : b.solids)
            if (s == &e) s = nullptr;
        b.shapeDirty = true;
        e.body = nullptr;
        e.needsBuild = true;
    }

    // Whether the collider's parents are the ones it was attached under (no allocation: this
    // runs for every collider at every step).
    static bool SameChain(const ColliderEntry& e) {
        size_t i = 0;
        for (const Transform* t = e.collider->transform(); t; t = t->parent(), ++i)
            if (i >= e.chain.size() || e.chain[i] != t) return false;
        return i == e.chain.size();
    }

    void ResolveAttachment(ColliderEntry& e) {
        if (!attachDirty && !e.needsAttach && SameChain(e)) return;
        e.chain.clear();
        for (const Transform* t = e.collider->transform(); t; t = t->parent()) e.chain.push_back(t);
        e.needsAttach = false;
        Rigidbody* rb = e.collider->attachedRigidbody();
        BodyEntry* body = rb ? rb->entry_ : nullptr;
        if (body == e.body) return;
        Detach(e);
        e.body = body;
        e.needsBuild = true;
        if (body) body->shapeDirty = true;
    }

    void BuildCollider(ColliderEntry& e, const WorldPose& pose) {
        RetireShape(e);
        if (e.body) e.body->shapeDirty = true;  // it leaves or joins the body's compound
        e.trigger = e.collider->isTrigger();
        e.shape = MakeShape(*e.collider, pose.scale);
        e.lastScale = pose.scale;
        e.needsBuild = false;
        e.movedSinceStep = true;
        const bool standalone = !e.body || e.trigger;
        if (!standalone) {
            e.body->shapeDirty = true;
            return;
        }
        e.object = std::make_unique<btCollisionObject>();
        e.object->setCollisionShape(e.shape.get());
        e.object->setUserPointer(&e);
        e.object->setUserIndex(KIND_COLLIDER);
        // Kinematic, so a moved static collider wakes a sleeping body it runs into.
        int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.object->setCollisionFlags(flags);
        e.object->setWorldTransform(ToBtTransform(pose.position, pose.rotation));
        e.object->setInterpolationWorldTransform(e.object->getWorldTransform());
        e.lastPos = pose.position;
        e.lastRot = pose.rotation;
        world.addCollisionObject(e.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    void SyncCollider(ColliderEntry& e) {
        ResolveAttachment(e);
        const WorldPose pose = ShapePose(*e.collider);
        if (!UsablePose(pose.position, pose.rotation, pose.scale, *e.collider, e.warnedNotFinite)) return;
        if (e.needsBuild || pose.scale != e.lastScale || e.collider->isTrigger() != e.trigger) {
            BuildCollider(e, pose);
            return;
        }
        if (!e.object) return;  // a solid of a body: moves with it
        if (pose.position == e.lastPos && pose.rotation == e.lastRot) return;
        e.object->setWorldTransform(ToBtTransform(pose.position, pose.rotation));
        e.lastPos = pose.position;
        e.lastRot = pose.rotation;
        e.movedSinceStep = true;
        world.updateSingleAabb(e.object.get());
    }

    // Local values between a solid child and its body: when they change, the child moved on the body.
    static std::vector<float> ChildKey(const ColliderEntry& e) {
        std::vector<float> key;
        const Transform* bodyT = e.body->rigidbody->transform();
        const Vector3 c = e.collider->center();
        key.insert(key.end(), {c.x, c.y, c.z});
        for (const Transform* t = e.collider->transform(); t && t != bodyT; t = t->parent()) {
            const Vector3 p = t->localPosition(), s = t->localScale();
            const Quaternion q = t->localRotation();
            key.insert(key.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z});
        }
        const Vector3 bs = bodyT->lossyScale();
        key.insert(key.end(), {bs.x, bs.y, bs.z});
        return key;
    }

    static btTransform ChildLocal(const ColliderEntry& e) {
        const Transform* bodyT = e.body->rigidbody->transform();
        const WorldPose pose = ShapePose(*e.collider);
        const Quaternion inv = glm::inverse(bodyT->rotation());
        const Vector3 offset = inv * (pose.position - bodyT->position());
        const Quaternion turn = inv * pose.rotation;
        // A body whose transform is not finite (refused above) still gets a sound compound.
        if (!Finite(offset) || !Finite(turn)) return ToBtTransform(e.collider->center(), QuaternionIdentity());
        return ToBtTransform(offset, turn);
    }

    void RebuildBody(BodyEntry& b) {
        if (b.inWorld) {
            world.removeRigidBody(b.body.get());
            b.inWorld = false;
        }
        b.solids.clear();
        auto compound = std::make_unique<btCompoundShape>(true, 2);
        for (auto& c : colliders) {
            ColliderEntry& e = *c;
            if (e.body != &b || e.object || !e.shape) continue;
            e.childKey = ChildKey(e);
            compound->addChildShape(ChildLocal(e), e.shape.get());
            b.solids.push_back(&e);
        }
        b.body->setCollisionShape(compound.get());
        b.compound = std::move(compound);
        b.retired.clear();
        b.shapeDirty = false;
        b.mass = -1.0f;  // mass and inertia follow the new shape
        b.flagsApplied = false;
    }

    void ApplySettings(BodyEntry& b) {
        Rigidbody& rb = *b.rigidbody;
        btRigidBody& body = *b.body;
        bool readd = false;
        if (!b.flagsApplied || rb.isKinematic != b.kinematic) {
            b.flagsApplied = true;
            b.kinematic = rb.isKinematic;
            int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
            if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body.setCollisionFlags(flags);
            body.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
            if (b.kinematic) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
            }
            b.mass = -1.0f;
            readd = true;
        }
        const float mass = rb.mass > 0.0f && std::isfinite(rb.mass) ? rb.mass : 0.001f;
        if (mass != rb.mass && !b.warnedMass) {
            Log::Warning("rigid body on '{}': mass {} is not a positive number; 0.001 is used", rb.name(), rb.mass);
            b.warnedMass = true;
        }
        if (mass != b.mass) {
            b.mass = mass;
            if (b.kinematic) {
                body.setMassProps(0.0f, btVector3(0, 0, 0));
            } else {
                btVector3 inertia(0, 0, 0);
                if (!b.solids.empty()) b.compound->calculateLocalInertia(mass, inertia);
                body.setMassProps(mass, inertia);
            }
            body.updateInertiaTensor();
        }
        if (rb.useGravity != b.gravity || readd) {
            b.gravity = rb.useGravity;
            body.setFlags(b.gravity ? (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                    : (body.getFlags() | BT_DISABLE_WORLD_GRAVITY));
            body.setGravity(b.gravity ? ToBt(gravity) : btVector3(0, 0, 0));
        }
        if (rb.constraints != b.constraints || readd) {
            b.constraints = rb.constraints;
            auto factor = [&](RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
                return btVector3(HasConstraints(b.constraints, x) ? 0.0f : 1.0f,
                                 HasConstraints(b.constraints, y) ? 0.0f : 1.0f,
                                 HasConstraints(b.constraints, z) ? 0.0f : 1.0f);
            };
            body.setLinearFactor(factor(RigidbodyConstraints::FREEZE_POSITION_X,
                                        RigidbodyConstraints::FREEZE_POSITION_Y,
                                        RigidbodyConstraints::FREEZE_POSITION_Z));
            body.setAngularFactor(factor(RigidbodyConstraints::FREEZE_ROTATION_X,
                                         RigidbodyConstraints::FREEZE_ROTATION_Y,
                                         RigidbodyConstraints::FREEZE_ROTATION_Z));
        }
        if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
            b.drag = rb.drag;
            b.angularDrag = rb.angularDrag;
            body.setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
        }
        if (readd && b.inWorld) {
            world.removeRigidBody(&body);
            b.inWorld = false;
        }
        if (!b.inWorld) {
            world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            b.inWorld = true;
            if (!b.gravity) body.setGravity(btVector3(0, 0, 0));
            if (b.kinematic) body.forceActivationState(DISABLE_DEACTIVATION);
        }
    }

    void SyncBodyPose(BodyEntry& b) {
        btRigidBody& body = *b.body;
        Transform* t = b.rigidbody->transform();
        const Vector3 p = t->position();
        const Quaternion q = t->rotation();
        const bool teleported = p != b.lastPos || q != b.lastRot;
        Vector3 targetPos = p;
        Quaternion targetRot = q;
        const bool moveNow = b.hasMovePos || b.hasMoveRot;
        if (b.hasMovePos) targetPos = b.movePos;
        if (b.hasMoveRot) targetRot = b.moveRot;
        b.hasMovePos = b.hasMoveRot = false;
        if (!teleported && !moveNow) return;
        if (!UsablePose(targetPos, targetRot, Vector3(1.0f), *b.rigidbody, b.warnedNotFinite)) return;
        // A query between steps may apply the move early; the transform still learns of it
        // after the step.
        if (moveNow) b.movedByCall = true;
        const btTransform target = ToBtTransform(targetPos, targetRot);
        if (b.kinematic) {
            // The previous pose stays as the interpolation pose: Bullet derives the velocity
            // that pushes dynamic bodies from the difference.
            body.setWorldTransform(target);
        } else {
            body.setWorldTransform(target);
            body.setInterpolationWorldTransform(target);
            body.activate(true);
        }
        b.lastPos = p;
        b.lastRot = q;
        world.updateSingleAabb(&body);
    }

    void SyncChildren(BodyEntry& b) {
        bool changed = false;
        for (size_t i = 0; i < b.solids.size(); ++i) {
            ColliderEntry* e = b.solids[i];
            if (!e) continue;
            std::vector<float> key = ChildKey(*e);
            if (key == e->childKey) continue;
            e->childKey = std::move(key);
            b.compound->updateChildTransform(static_cast<int>(i), ChildLocal(*e), false);
            changed = true;
        }
        if (changed) {
            b.compound->recalculateLocalAabb();
            b.mass = -1.0f;
            ApplySettings(b);
            b.body->activate(true);
            world.updateSingleAabb(b.body.get());
        }
    }

    void ZeroFrozenVelocity(BodyEntry& b) {
        if (b.kinematic || b.constraints == RigidbodyConstraints::NONE) return;
        btVector3 v = b.body->getLinearVelocity() * b.body->getLinearFactor();
        btVector3 w = b.body->getAngularVelocity() * b.body->getAngularFactor();
        b.body->setLinearVelocity(v);
        b.body->setAngularVelocity(w);
    }

    // Brings Bullet up to date with the components and transforms.
    void Sync() {
        for (auto& c : colliders) SyncCollider(*c);
        attachDirty = false;
        for (auto& bp : bodies) {
            BodyEntry& b = *bp;
            if (b.shapeDirty) RebuildBody(b);
            ApplySettings(b);
            SyncBodyPose(b);
            SyncChildren(b);
            ZeroFrozenVelocity(b);
            b.preStep = b.body->getWorldTransform();
        }
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            BodyEntry& b = *bp;
            if (!b.inWorld) continue;
            if (b.kinematic ? !b.movedByCall : !b.body->isActive()) continue;
            const btTransform& wt = b.body->getWorldTransform();
            // A body that kept still (a frozen person riding its segment) leaves its transform
            // alone, so the local values do not drift by rounding through the parent.
            if (!b.movedByCall && wt == b.preStep) continue;
            Transform* t = b.rigidbody->transform();
            t->SetPosition(FromBt(wt.getOrigin()));
            t->SetRotation(FromBt(wt.getRotation()));
            b.lastPos = t->position();
            b.lastRot = t->rotation();
            b.movedByCall = false;
        }
    }

    // ------------------------------------------------------------ triggers

    ColliderEntry* SideOf(const btCollisionObject* o, int childIndex) const {
        if (o->getUserIndex() == KIND_COLLIDER) return static_cast<ColliderEntry*>(o->getUserPointer());
        auto* b = static_cast<BodyEntry*>(o->getUserPointer());
        if (b->solids.empty()) return nullptr;
        if (b->solids.size() == 1) return b->solids[0];
        if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return nullptr;
        return b->solids[static_cast<size_t>(childIndex)];
    }

    void FindTouchingPairs() {
        found.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (!IsTriggerObject(o0) && !IsTriggerObject(o1)) continue;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > 0.0f) continue;
                ColliderEntry* a = SideOf(o0, pt.m_index0);
                ColliderEntry* b = SideOf(o1, pt.m_index1);
                if (a && b && a != b) found.push_back(TriggerEvents::PairKey(a->serial, b->serial));
                if (o0->getUserIndex() == KIND_COLLIDER && o1->getUserIndex() == KIND_COLLIDER) break;
            }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

// Every component has left by now: the engine frees the world after all objects.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() {
    Engine& engine = Engine::Current();
    if (g_world && g_worldEngine == engine.instanceId()) return *g_world;
    g_world = new PhysicsWorld();
    g_worldEngine = engine.instanceId();
    engine.SetPhysics(g_world);
    engine.AddShutdownHook([world = g_world] {
        if (g_world == world) g_world = nullptr;
        if (Engine::Exists() && Engine::Current().physics() == world) Engine::Current().SetPhysics(nullptr);
        delete world;
    });
    return *g_world;
}

PhysicsWorld* PhysicsWorld::Find() {
    if (!g_world || !Engine::Exists() || g_worldEngine != Engine::Current().instanceId()) return nullptr;
    return g_world;
}

bool PhysicsWorld::stepping() const { return impl_->stepping; }

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    w.stepping = true;
    w.Sync();
    for (auto& c : w.colliders) {
        ColliderEntry& e = *c;
        if (!e.object) continue;
        // Unmoved static colliders sleep, so Bullet neither refits them nor tests them
        // against sleeping bodies; moved ones are awake for this step.
        const int state = e.movedSinceStep ? ACTIVE_TAG : ISLAND_SLEEPING;
        if (e.object->getActivationState() != state) e.object->forceActivationState(state);
        e.movedSinceStep = false;
    }
    w.world.stepSimulation(dt, 0, dt);
    w.WriteBack();
    w.FindTouchingPairs();
    w.stepping = false;

    w.events.Update(w.found, w.lookup);
}

void PhysicsWorld::OnComponentDestroyed(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        if (col->entry_) RemoveCollider(*col);
    } else if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
        if (rb->entry_) RemoveBody(*rb);
    }
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.entry_) return;
    Impl& w = *impl_;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->serial = w.nextSerial++;
    c.entry_ = e.get();
    w.bySerial[e->serial] = e.get();
    w.colliders.push_back(std::move(e));
}

void PhysicsWorld::RemoveCollider(Collider& c, bool notify) {
    ColliderEntry* e = c.entry_;
    if (!e) return;
    Impl& w = *impl_;
    assert(!w.stepping && "colliders cannot leave the physics world while it steps");
    w.RemoveStandalone(*e);
    w.Detach(*e);
    const uint32_t serial = e->serial;
    w.bySerial.erase(serial);
    c.entry_ = nullptr;
    auto it = std::find_if(w.colliders.begin(), w.colliders.end(), [&](const auto& p) { return p.get() == e; });
    w.colliders.erase(it);

    // Every pair it was in ends now; only the side that stays is told.
    w.events.ColliderLeft(serial, c, notify, w.lookup);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    if (!c.entry_) return;
    c.entry_->needsBuild = true;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.entry_) return;
    Impl& w = *impl_;
    auto b = std::make_unique<BodyEntry>();
    b->rigidbody = &rb;
    b->serial = w.nextSerial++;
    b->compound = std::make_unique<btCompoundShape>(true, 2);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->compound.get());
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b.get());
    b->body->setUserIndex(KIND_BODY);
    Transform* t = rb.transform();
    b->lastPos = t->position();
    b->lastRot = t->rotation();
    b->body->setWorldTransform(ToBtTransform(b->lastPos, b->lastRot));
    b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    b->body->setLinearVelocity(ToBt(rb.pendingVelocity_));
    b->body->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
    b->kinematic = rb.isKinematic;
    rb.entry_ = b.get();
    w.bodies.push_back(std::move(b));
    w.attachDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyEntry* b = rb.entry_;
    if (!b) return;
    Impl& w = *impl_;
    assert(!w.stepping && "bodies cannot leave the physics world while it steps");
    // Keep the motion for a body that comes back (a disabled and re-enabled component).
    rb.pendingVelocity_ = FromBt(b->body->getLinearVelocity());
    rb.pendingAngularVelocity_ = FromBt(b->body->getAngularVelocity());
    if (b->inWorld) w.world.removeRigidBody(b->body.get());
    for (auto& c : w.colliders) {
        if (c->body != b) continue;
        // Its colliders stay; they find their new owner (or none) at the next step.
        c->body = nullptr;
        if (!c->object)
            c->shape.reset();
        else
            w.RemoveStandalone(*c);
        c->needsBuild = true;
    }
    rb.entry_ = nullptr;
    auto it = std::find_if(w.bodies.begin(), w.bodies.end(), [&](const auto& p) { return p.get() == b; });
    w.bodies.erase(it);
    w.attachDirty = true;
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb) const { return FromBt(rb.entry_->body->getLinearVelocity()); }

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vector3& v) {
    if (rb.isKinematic) return;
    rb.entry_->body->setLinearVelocity(ToBt(v));
    rb.entry_->body->activate(true);
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& rb) const {
    return FromBt(rb.entry_->body->getAngularVelocity());
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& rb, const Vector3& v) {
    if (rb.isKinematic) return;
    rb.entry_->body->setAngularVelocity(ToBt(v));
    rb.entry_->body->activate(true);
}

void PhysicsWorld::AddBodyForce(Rigidbody& rb, const Vector3& f, ForceMode mode) {
    btRigidBody& body = *rb.entry_->body;
    const float mass = rb.mass > 0.0f && std::isfinite(rb.mass) ? rb.mass : 0.001f;
    switch (mode) {
        case ForceMode::FORCE: body.applyCentralForce(ToBt(f)); break;
        case ForceMode::ACCELERATION: body.applyCentralForce(ToBt(f * mass)); break;
        case ForceMode::IMPULSE: body.setLinearVelocity(body.getLinearVelocity() + ToBt(f / mass)); break;
        case ForceMode::VELOCITY_CHANGE: body.setLinearVelocity(body.getLinearVelocity() + ToBt(f)); break;
    }
    body.activate(true);
}

void PhysicsWorld::MoveBody(Rigidbody& rb, const Vector3* p, const Quaternion* q) {
    BodyEntry& b = *rb.entry_;
    if (p) {
        b.hasMovePos = true;
        b.movePos = *p;
    }
    if (q) {
        b.hasMoveRot = true;
        b.moveRot = *q;
    }
    b.body->activate(true);
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
    return rb.entry_->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetBodySleeping(Rigidbody& rb, bool sleeping) {
    BodyEntry& b = *rb.entry_;
    if (rb.isKinematic) return;
    if (sleeping) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->forceActivationState(ISLAND_SLEEPING);
    } else {
        b.body->activate(true);
    }
}

bool PhysicsWorld::BodyPose(const Rigidbody& rb, Vector3& outPosition, Quaternion& outRotation) const {
    const BodyEntry& b = *rb.entry_;
    if (!b.inWorld) return false;
    const btTransform& t = b.body->getWorldTransform();
    outPosition = FromBt(t.getOrigin());
    outRotation = FromBt(t.getRotation());
    return true;
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b->inWorld && !b->gravity) b->body->setGravity(btVector3(0, 0, 0));
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers) {
    Impl& w = *impl_;
    std::vector<Collider*> out;
    if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Error("physics: sphere query at ({}, {}, {}) with radius {} refused (not finite, or negative)", center.x,
                   center.y, center.z, radius);
        return out;
    }
    if (layerMask == LAYER_MASK_NONE) return out;
    assert(!w.stepping && "queries cannot run while the world steps");
    w.stepping = true;
    w.Sync();
    w.stepping = false;

    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(ToBtTransform(center, QuaternionIdentity()));

    struct Callback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        Impl* impl = nullptr;
        uint32_t mask = 0;
        bool withTriggers = true;
        std::vector<ColliderEntry*> hits;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o->getUserIndex() == KIND_COLLIDER || o->getUserIndex() == KIND_BODY;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            const bool probeIs0 = w0->getCollisionObject() == probe;
            const btCollisionObject* other = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
            const int index = probeIs0 ? index1 : index0;
            if (cp.getDistance() > 1e-4f) return 0;
            ColliderEntry* e = impl->SideOf(other, index);
            if (!e) return 0;
            if (!withTriggers && e->trigger) return 0;
            if (!LayerMask::Contains(mask, e->collider->gameObject()->layer)) return 0;
            hits.push_back(e);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.impl = &w;
    cb.mask = layerMask;
    cb.withTriggers = triggers == QueryTriggers::COLLIDE;
    w.world.contactTest(&probe, cb);
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
    cb.hits.erase(std::unique(cb.hits.begin(), cb.hits.end()), cb.hits.end());
    out.reserve(cb.hits.size());
    for (ColliderEntry* e : cb.hits) out.push_back(e->collider);
    return out;
}

}  // namespace dv
