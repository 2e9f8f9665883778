#pragma once
// MeshBuilder: the low-poly primitives the game's models are made of, built in code, and
// Merge, which bakes several placed parts into one mesh (one mesh per template, so drawing
// a template is one instanced draw call).
//
// Every primitive is centred on the origin, with y up and z forward; cylinders, cones and
// capsules stand along y. Flat faces get flat normals; round surfaces get smooth ones,
// except the icosphere, which is faceted on purpose (the low-poly look).
//
//   dv::Mesh body = dv::MeshBuilder::Box({0.6f, 0.8f, 0.4f}, red);
//   dv::Mesh head = dv::MeshBuilder::Icosphere(0.25f, 1, skin);
//   dv::MeshPart parts[] = {{&body}, {&head, dv::MeshBuilder::Placement({0, 0.65f, 0})}};
//   dv::Mesh runner = dv::MeshBuilder::Merge(parts);

#include "platform/render/Mesh.h"

#include <span>

namespace dv {

struct MeshPart {
    const Mesh* mesh = nullptr;
    Matrix4 transform{1.0f};
    Color tint;  // multiplies the part's vertex colours
};

class MeshBuilder {
public:
    static Mesh Box(Vector3 size, Color color = {});
    static Mesh Cylinder(float radius, float height, int segments = 16, Color color = {});
    static Mesh Cone(float radius, float height, int segments = 16, Color color = {});
    // height is the full length, caps included (at least 2 * radius).
    static Mesh Capsule(float radius, float height, int segments = 16, int capRings = 4, Color color = {});
    // A wedge: the full footprint on the bottom, rising from the low edge at -z to a vertical
    // back face at +z.
    static Mesh Ramp(Vector3 size, Color color = {});
    // A 2D outline in the xy plane (either winding, simple polygon, concave allowed) pushed
    // out along z by depth, centred on z = 0. Fewer than three distinct points, or no area,
    // gives an empty mesh.
    static Mesh Extrude(std::span<const Vector2> outline, float depth, Color color = {});
    static Mesh Sphere(float radius, int segments = 16, int rings = 8, Color color = {});
    // subdivisions 0 ... 5 (20 to 20480 faces); faceted.
    static Mesh Icosphere(float radius, int subdivisions = 1, Color color = {});

    // Parts with a null or empty mesh are skipped. A mirroring transform keeps the faces
    // pointing outwards.
    static Mesh Merge(std::span<const MeshPart> parts);

    // Position, then rotation in Euler degrees (engine order), then scale.
    static Matrix4 Placement(Vector3 position, Vector3 eulerDegrees = Vector3(0.0f), Vector3 scale = Vector3(1.0f));
};

}  // namespace dv
