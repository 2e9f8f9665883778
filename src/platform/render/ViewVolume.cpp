#include "platform/render/ViewVolume.h"

#include <algorithm>
#include <cmath>

namespace dv {

ViewVolume::ViewVolume(const Matrix4& m, const Vector3& cameraPosition, float bendStrength, float hiddenBeyond)
    : camera_(cameraPosition), bend_(bendStrength), hiddenBeyond_(hiddenBeyond) {
    // Planes from the rows of the clip matrix (glm is column-major: m[column][row]); a point
    // is inside where dot(plane.xyz, p) + plane.w >= 0 for all six.
    auto row = [&m](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vector4 w = row(3);
    planes_ = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
    for (Vector4& p : planes_) {
        const float length = glm::length(Vector3(p));
        if (length > 0.0f) p /= length;
    }
}

bool ViewVolume::MaySee(const BoundingSphere& sphere) const {
    if (!std::isfinite(sphere.radius) || !std::isfinite(sphere.center.x + sphere.center.y + sphere.center.z))
        return true;  // nothing sensible to test; let the GPU clip it
    // The shaders lower each vertex by bend * dz^2. Across the sphere dz ranges over
    // dz0 +- r, so the lowering differs from the centre's by at most bend * (2 |dz0| r + r^2):
    // the bent sphere lies inside the bent centre's sphere widened by that much.
    const float dz = sphere.center.z - camera_.z;
    const Vector3 center(sphere.center.x, sphere.center.y - bend_ * dz * dz, sphere.center.z);
    const float radius = sphere.radius + bend_ * (2.0f * std::abs(dz) * sphere.radius + sphere.radius * sphere.radius);
    for (const Vector4& p : planes_)
        if (glm::dot(Vector3(p), center) + p.w < -radius) return false;
    if (hiddenBeyond_ > 0.0f && glm::distance(center, camera_) - radius > hiddenBeyond_) return false;
    return true;
}

BoundingSphere ViewVolume::Transform(const BoundingSphere& local, const Matrix4& world) {
    const float scale =
        std::max({glm::length(Vector3(world[0])), glm::length(Vector3(world[1])), glm::length(Vector3(world[2]))});
    return {Vector3(world * Vector4(local.center, 1.0f)), local.radius * scale};
}

}  // namespace dv
