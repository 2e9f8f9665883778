#pragma once
// ViewVolume: what the camera can see of the curved world, for skipping whole objects before
// they reach the GPU. A bounding sphere in world space is bent as the shaders bend its
// vertices (CurvedWorld), widened by how much the bend can differ across it, and tested
// against the six planes of the view frustum and against the distance beyond which the fog
// paints everything in the sky's own colour (where a drawn object looks exactly like the sky
// behind it). A sphere MaySee() rejects cannot put a single pixel on the screen.
//
//   dv::ViewVolume volume(projection * view, camera.position, bendStrength, fogEnd);
//   if (!volume.MaySee({worldCenter, radius})) continue;   // nothing of it shows

#include "platform/engine/Math.h"

#include <array>

namespace dv {

struct BoundingSphere {
    Vector3 center{0.0f};
    float radius = 0.0f;
};

class ViewVolume {
public:
    // viewProjection: projection * view. bendStrength: CurvedWorld::Strength. hiddenBeyond: the
    // view distance past which nothing shows (0: no such distance).
    ViewVolume(const Matrix4& viewProjection, const Vector3& cameraPosition, float bendStrength, float hiddenBeyond);

    bool MaySee(const BoundingSphere& sphere) const;

    // The sphere of a mesh-space box, carried by a world matrix (its largest axis scale).
    static BoundingSphere Transform(const BoundingSphere& local, const Matrix4& world);

private:
    std::array<Vector4, 6> planes_{};
    Vector3 camera_{0.0f};
    float bend_ = 0.0f;
    float hiddenBeyond_ = 0.0f;
};

}  // namespace dv
