#include "platform/engine/physics/PhysicsWorld.h"

#include "platform/engine/Transform.h"

namespace dv {
namespace {
PhysicsWorld* g_world = nullptr;
uint64_t g_worldEngine = 0;
}  // namespace

struct PhysicsWorld::Impl {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool stepping = false;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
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

void PhysicsWorld::Step(float) {}
void PhysicsWorld::OnComponentDestroyed(Component&) {}
void PhysicsWorld::AddCollider(Collider&) {}
void PhysicsWorld::RemoveCollider(Collider&) {}
void PhysicsWorld::ColliderChanged(Collider&) {}
void PhysicsWorld::AddBody(Rigidbody&) {}
void PhysicsWorld::RemoveBody(Rigidbody&) {}
Vector3 PhysicsWorld::BodyVelocity(const Rigidbody&) const { return Vector3(0.0f); }
void PhysicsWorld::SetBodyVelocity(Rigidbody&, const Vector3&) {}
Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody&) const { return Vector3(0.0f); }
void PhysicsWorld::SetBodyAngularVelocity(Rigidbody&, const Vector3&) {}
void PhysicsWorld::AddBodyForce(Rigidbody&, const Vector3&, ForceMode) {}
void PhysicsWorld::MoveBody(Rigidbody&, const Vector3*, const Quaternion*) {}
bool PhysicsWorld::BodySleeping(const Rigidbody&) const { return false; }
void PhysicsWorld::SetBodySleeping(Rigidbody&, bool) {}
bool PhysicsWorld::BodyPose(const Rigidbody&, Vector3&, Quaternion&) const { return false; }
Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(const Vector3& g) { impl_->gravity = g; }
std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3&, float, uint32_t, QueryTriggers) { return {}; }
bool PhysicsWorld::stepping() const { return impl_->stepping; }

}  // namespace dv
