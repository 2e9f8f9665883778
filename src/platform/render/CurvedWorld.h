#pragma once
// CurvedWorld: the bend that makes the track look like the top of a small planet. Every
// vertex the renderer draws (meshes and particles) is moved down in world space by
//
//     drop = _Curvature * _Trimming * BEND_SCALE * dz * dz,   dz = world.z - camera.z
//
// so things far ahead (and far behind) sink below the horizon while the runner's
// surroundings stay flat. _Trimming trims the strength per metre, letting scenes keep
// _Curvature in readable units: the defaults 2.0 and 0.1 drop a point 30 m ahead by 1.8 m
// and one 60 m ahead by 7.2 m. Only y changes; normals are left as they are.
// The vertex shader runs exactly this formula; tests use this copy to predict pixels.
//
//   dv::Vector3 bent = dv::CurvedWorld::Bend(p, camera.position, 2.0f, 0.1f);

#include "platform/engine/Math.h"

namespace dv {

class CurvedWorld {
public:
    static constexpr const char* CURVATURE_NAME = "_Curvature";
    static constexpr const char* TRIMMING_NAME = "_Trimming";
    static constexpr float BEND_SCALE = 0.01f;

    // The coefficient of dz squared; the shaders receive this one number.
    static float Strength(float curvature, float trimming) { return curvature * trimming * BEND_SCALE; }
    static float Drop(float dz, float curvature, float trimming) { return Strength(curvature, trimming) * dz * dz; }
    static Vector3 Bend(const Vector3& world, const Vector3& cameraPosition, float curvature, float trimming) {
        return {world.x, world.y - Drop(world.z - cameraPosition.z, curvature, trimming), world.z};
    }
};

}  // namespace dv
