#pragma once
// Physics: the game-facing entry to the physics world — world settings and queries — plus
// the headers of its components, so one include serves game code. The world itself (on
// Bullet) installs into the running engine the first time anything physical is used and ends
// with the engine; game code never makes it. It steps at the engine's fixed step, after
// FixedUpdate; trigger callbacks run right after each step.
//
//   #include "platform/engine/physics/Physics.h"
//   bool onGround = dv::Physics::CheckSphere(feet, 0.2f, whatIsGround);
//   for (dv::Collider* c : dv::Physics::OverlapSphere(p, 3.0f, dv::LayerMask::GetMask({"Enemy"}))) ...
//   dv::Physics::SetGravity({0, -20, 0});
//
// Queries see the transforms as they are now (moved objects are brought up to date first).
// Colliders are returned in the order they joined the world, so results replay.
//
// Determinism: the same scene built in the same order, with the same inputs, steps to the same
// poses bit for bit (one thread, no wall-clock input).
//
// Step contract: bodies and colliders join the world at the start of a step or query, never
// during one; a collider or body removed while the world steps (which game code cannot do:
// no game code runs inside the step) is a programming error and asserts.

#include "platform/engine/Math.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/Rigidbody.h"

#include <cstdint>
#include <vector>

namespace dv {

enum class QueryTriggers : uint8_t { COLLIDE, IGNORE };

class Physics {
public:
    // Default (0, -9.81, 0).
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // Colliders on the masked layers whose shape overlaps (or touches) the sphere.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                uint32_t layerMask = LAYER_MASK_ALL,
                                                QueryTriggers triggers = QueryTriggers::COLLIDE);
    // Whether any such collider exists.
    static bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask = LAYER_MASK_ALL,
                            QueryTriggers triggers = QueryTriggers::COLLIDE);
};

}  // namespace dv
