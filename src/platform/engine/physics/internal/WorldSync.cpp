#include "platform/engine/physics/internal/WorldSync.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>

namespace dv {

using detail::BodyEntry;
using detail::ColliderEntry;
using detail::Finite;
using detail::FromBt;
using detail::KIND_BODY;
using detail::KIND_COLLIDER;
using detail::ToBt;
using detail::ToBtTransform;
using detail::WorldPose;

namespace {
// The owning body of a Bullet object (null for a static collider).
BodyEntry* OwnerOf(const btCollisionObject* o) {
    if (o->getUserIndex() == KIND_BODY) return static_cast<BodyEntry*>(o->getUserPointer());
    return static_cast<ColliderEntry*>(o->getUserPointer())->body;
}

bool IsTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == KIND_COLLIDER && static_cast<ColliderEntry*>(o->getUserPointer())->trigger;
}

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

bool detail::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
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

PhysicsWorld::Impl::Impl() {
    world.setGravity(ToBt(gravity));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& c : colliders)
        if (c->object) world.removeCollisionObject(c->object.get());
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
}

// ---------------------------------------------------------------- colliders and bodies

void PhysicsWorld::Impl::RemoveStandalone(ColliderEntry& e) {
    if (!e.object) return;
    world.removeCollisionObject(e.object.get());
    e.object.reset();
}

void PhysicsWorld::Impl::RetireShape(ColliderEntry& e) {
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

void PhysicsWorld::Impl::Detach(ColliderEntry& e) {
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
bool PhysicsWorld::Impl::SameChain(const ColliderEntry& e) {
    size_t i = 0;
    for (const Transform* t = e.collider->transform(); t; t = t->parent(), ++i)
        if (i >= e.chain.size() || e.chain[i] != t) return false;
    return i == e.chain.size();
}

void PhysicsWorld::Impl::ResolveAttachment(ColliderEntry& e) {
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

void PhysicsWorld::Impl::BuildCollider(ColliderEntry& e, const WorldPose& pose) {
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

void PhysicsWorld::Impl::SyncCollider(ColliderEntry& e) {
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
std::vector<float> PhysicsWorld::Impl::ChildKey(const ColliderEntry& e) {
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

btTransform PhysicsWorld::Impl::ChildLocal(const ColliderEntry& e) {
    const Transform* bodyT = e.body->rigidbody->transform();
    const WorldPose pose = ShapePose(*e.collider);
    const Quaternion inv = glm::inverse(bodyT->rotation());
    const Vector3 offset = inv * (pose.position - bodyT->position());
    const Quaternion turn = inv * pose.rotation;
    // A body whose transform is not finite (refused above) still gets a sound compound.
    if (!Finite(offset) || !Finite(turn)) return ToBtTransform(e.collider->center(), QuaternionIdentity());
    return ToBtTransform(offset, turn);
}

void PhysicsWorld::Impl::RebuildBody(BodyEntry& b) {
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

void PhysicsWorld::Impl::ApplySettings(BodyEntry& b) {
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
        body.setLinearFactor(factor(RigidbodyConstraints::FREEZE_POSITION_X, RigidbodyConstraints::FREEZE_POSITION_Y,
                                    RigidbodyConstraints::FREEZE_POSITION_Z));
        body.setAngularFactor(factor(RigidbodyConstraints::FREEZE_ROTATION_X, RigidbodyConstraints::FREEZE_ROTATION_Y,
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

void PhysicsWorld::Impl::SyncBodyPose(BodyEntry& b) {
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

void PhysicsWorld::Impl::SyncChildren(BodyEntry& b) {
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

void PhysicsWorld::Impl::ZeroFrozenVelocity(BodyEntry& b) {
    if (b.kinematic || b.constraints == RigidbodyConstraints::NONE) return;
    btVector3 v = b.body->getLinearVelocity() * b.body->getLinearFactor();
    btVector3 w = b.body->getAngularVelocity() * b.body->getAngularFactor();
    b.body->setLinearVelocity(v);
    b.body->setAngularVelocity(w);
}

// Brings Bullet up to date with the components and transforms.
void PhysicsWorld::Impl::Sync() {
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

void PhysicsWorld::Impl::WriteBack() {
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

// ---------------------------------------------------------------- triggers

ColliderEntry* PhysicsWorld::Impl::SideOf(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == KIND_COLLIDER) return static_cast<ColliderEntry*>(o->getUserPointer());
    auto* b = static_cast<BodyEntry*>(o->getUserPointer());
    if (b->solids.empty()) return nullptr;
    if (b->solids.size() == 1) return b->solids[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return nullptr;
    return b->solids[static_cast<size_t>(childIndex)];
}

void PhysicsWorld::Impl::FindTouchingPairs() {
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

}  // namespace dv
