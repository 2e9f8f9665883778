#include "platform/engine/physics/Physics.h"

#include "platform/engine/physics/PhysicsWorld.h"

namespace dv {

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Get().SetGravity(g); }

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              QueryTriggers triggers) {
    return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, triggers);
}

bool Physics::CheckSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggers triggers) {
    return !PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, triggers).empty();
}

}  // namespace dv
