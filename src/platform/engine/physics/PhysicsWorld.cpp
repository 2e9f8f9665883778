#include "platform/engine/physics/PhysicsWorld.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/internal/WorldSync.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace dv {

using detail::BodyEntry;
using detail::ColliderEntry;
using detail::Finite;
using detail::FromBt;
using detail::KIND_BODY;
using detail::KIND_COLLIDER;
using detail::ToBt;
using detail::ToBtTransform;

namespace {

PhysicsWorld* g_world = nullptr;
uint64_t g_worldEngine = 0;

}  // namespace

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
