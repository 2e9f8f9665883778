#pragma once
// PolygonTriangulator: splits a simple 2D polygon (concave allowed, no holes) into
// triangles by ear clipping, for the caps of extruded shapes. Outlines are small (tens of
// points), so the quadratic method is plenty.
//
//   std::vector<dv::Vector2> ring = dv::PolygonTriangulator::Clean(outline);
//   std::vector<uint32_t> tris = dv::PolygonTriangulator::Triangulate(ring);

#include "platform/engine/Math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace dv {

class PolygonTriangulator {
public:
    // Twice the signed area: positive for counter-clockwise outlines.
    static float SignedArea2(std::span<const Vector2> ring);
    // Drops repeated and collinear points and turns the outline counter-clockwise. Returns
    // fewer than three points when nothing with an area is left.
    static std::vector<Vector2> Clean(std::span<const Vector2> outline);
    // Indices into a cleaned ring, three per triangle, each counter-clockwise. A
    // self-intersecting outline still gives a full fan of triangles, just not a correct one.
    static std::vector<uint32_t> Triangulate(std::span<const Vector2> ring);
};

}  // namespace dv
