#pragma once
// Mesh: triangles with a position, a normal and a colour per vertex, in the object's own
// space, ready to hand to the renderer. Low-poly models are built from MeshBuilder parts and
// merged into one mesh per template, so a template costs one (instanced) draw call.
//
// Winding: seen from outside, cross(b - a, c - a) points along the outward normal.
//
//   dv::Mesh crate = dv::MeshBuilder::Box({1, 1, 1}, {0.6f, 0.4f, 0.2f, 1});
//   dv::MeshId id = renderer.AddMesh(crate);

#include "platform/engine/Math.h"

#include <cstdint>
#include <vector>

namespace dv {

struct Vertex {
    Vector3 position{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    Color color;
};

struct MeshBounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    bool empty() const { return indices.empty(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    MeshBounds ComputeBounds() const {
        if (vertices.empty()) return {};
        MeshBounds b{vertices[0].position, vertices[0].position};
        for (const Vertex& v : vertices) {
            b.min = glm::min(b.min, v.position);
            b.max = glm::max(b.max, v.position);
        }
        return b;
    }
};

}  // namespace dv
