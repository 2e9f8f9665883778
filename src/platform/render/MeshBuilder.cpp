#include "platform/render/MeshBuilder.h"

#include "platform/render/PolygonTriangulator.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace dv {
namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

void AddTriangle(Mesh& mesh, const Vertex& a, const Vertex& b, const Vertex& c) {
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back(a);
    mesh.vertices.push_back(b);
    mesh.vertices.push_back(c);
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
}

// Flat quad; corners in outward counter-clockwise order.
void AddFlatQuad(Mesh& mesh, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Color color) {
    Vector3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (Vector3 p : {p0, p1, p2, p3}) mesh.vertices.push_back({p, n, color});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void AddFlatTriangle(Mesh& mesh, Vector3 p0, Vector3 p1, Vector3 p2, Color color) {
    Vector3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
    AddTriangle(mesh, {p0, n, color}, {p1, n, color}, {p2, n, color});
}

// One point of a profile revolved around the y axis: its distance from the axis, its height,
// and its normal in the (radial, up) plane.
struct ProfilePoint {
    float radius;
    float y;
    Vector2 normal;
};

// Revolves a profile listed from top to bottom. Consecutive points at the same place are a
// crease (the normal changes) and make no faces; points on the axis close a cap.
Mesh Lathe(const std::vector<ProfilePoint>& profile, int segments, Color color) {
    segments = std::max(segments, 3);
    Mesh mesh;
    auto at = [&](const ProfilePoint& p, int i) {
        float angle = TWO_PI * static_cast<float>(i % segments) / static_cast<float>(segments);
        float c = std::cos(angle), s = std::sin(angle);
        return Vertex{{p.radius * c, p.y, p.radius * s},
                      glm::normalize(Vector3(p.normal.x * c, p.normal.y, p.normal.x * s)),
                      color};
    };
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const ProfilePoint& upper = profile[k];
        const ProfilePoint& lower = profile[k + 1];
        if (upper.radius == lower.radius && upper.y == lower.y) continue;
        bool upperOnAxis = upper.radius <= 0.0f;
        bool lowerOnAxis = lower.radius <= 0.0f;
        if (upperOnAxis && lowerOnAxis) continue;
        for (int i = 0; i < segments; ++i) {
            Vertex a = at(lower, i), b = at(upper, i), c = at(upper, i + 1), d = at(lower, i + 1);
            if (upperOnAxis) {
                AddTriangle(mesh, a, b, d);
            } else if (lowerOnAxis) {
                AddTriangle(mesh, a, b, c);
            } else {
                AddTriangle(mesh, a, b, c);
                AddTriangle(mesh, a, c, d);
            }
        }
    }
    return mesh;
}

// The pole vertex of a smooth dome points straight along the axis.
void FixPoleNormals(Mesh& mesh) {
    for (Vertex& v : mesh.vertices)
        if (v.position.x == 0.0f && v.position.z == 0.0f) v.normal = {0.0f, v.position.y >= 0.0f ? 1.0f : -1.0f, 0.0f};
}

std::vector<ProfilePoint> DomeRows(float radius, float centerY, int rings, bool top) {
    std::vector<ProfilePoint> rows;
    for (int r = 0; r <= rings; ++r) {
        float t = static_cast<float>(r) / static_cast<float>(rings);
        float phi = top ? (0.5f * std::numbers::pi_v<float>)*(1.0f - t) : -(0.5f * std::numbers::pi_v<float>)*t;
        float c = std::cos(phi), s = std::sin(phi);
        if (r == (top ? 0 : rings)) c = 0.0f;
        rows.push_back({radius * c, centerY + radius * s, {c, s}});
    }
    return rows;
}

}  // namespace

Mesh MeshBuilder::Box(Vector3 size, Color color) {
    Mesh mesh;
    Vector3 h = size * 0.5f;
    const Vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // Each face as normal n with in-face axes u, v where cross(u, v) = n.
    const std::array<std::array<Vector3, 3>, 6> faces = {{
        {X, Y, Z},
        {-X, Z, Y},
        {Y, Z, X},
        {-Y, X, Z},
        {Z, X, Y},
        {-Z, Y, X},
    }};
    for (const auto& [n, u, v] : faces) {
        AddFlatQuad(mesh, (n - u - v) * h, (n + u - v) * h, (n + u + v) * h, (n - u + v) * h, color);
    }
    return mesh;
}

Mesh MeshBuilder::Cylinder(float radius, float height, int segments, Color color) {
    float t = height * 0.5f;
    return Lathe({{0, t, {0, 1}},
                  {radius, t, {0, 1}},
                  {radius, t, {1, 0}},
                  {radius, -t, {1, 0}},
                  {radius, -t, {0, -1}},
                  {0, -t, {0, -1}}},
                 segments, color);
}

Mesh MeshBuilder::Cone(float radius, float height, int segments, Color color) {
    float t = height * 0.5f;
    Vector2 side = glm::normalize(Vector2(height, radius));
    Mesh mesh = Lathe({{0, t, side}, {radius, -t, side}, {radius, -t, {0, -1}}, {0, -t, {0, -1}}}, segments, color);
    return mesh;
}

Mesh MeshBuilder::Capsule(float radius, float height, int segments, int capRings, Color color) {
    capRings = std::max(capRings, 1);
    float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile = DomeRows(radius, half, capRings, true);
    std::vector<ProfilePoint> bottom = DomeRows(radius, -half, capRings, false);
    profile.insert(profile.end(), bottom.begin(), bottom.end());
    Mesh mesh = Lathe(profile, segments, color);
    FixPoleNormals(mesh);
    return mesh;
}

Mesh MeshBuilder::Sphere(float radius, int segments, int rings, Color color) {
    rings = std::max(rings, 2);
    int capRings = rings / 2;
    std::vector<ProfilePoint> profile = DomeRows(radius, 0.0f, capRings, true);
    std::vector<ProfilePoint> bottom = DomeRows(radius, 0.0f, rings - capRings, false);
    profile.insert(profile.end(), bottom.begin() + 1, bottom.end());
    Mesh mesh = Lathe(profile, segments, color);
    FixPoleNormals(mesh);
    return mesh;
}

Mesh MeshBuilder::Ramp(Vector3 size, Color color) {
    Mesh mesh;
    Vector3 h = size * 0.5f;
    Vector3 a(-h.x, -h.y, -h.z), b(h.x, -h.y, -h.z);  // low front edge
    Vector3 c(-h.x, -h.y, h.z), d(h.x, -h.y, h.z);    // back bottom edge
    Vector3 e(-h.x, h.y, h.z), f(h.x, h.y, h.z);      // back top edge
    AddFlatQuad(mesh, a, b, d, c, color);             // bottom
    AddFlatQuad(mesh, c, d, f, e, color);             // back
    AddFlatQuad(mesh, a, e, f, b, color);             // slope
    AddFlatTriangle(mesh, a, c, e, color);
    AddFlatTriangle(mesh, b, f, d, color);
    return mesh;
}

Mesh MeshBuilder::Extrude(std::span<const Vector2> outline, float depth, Color color) {
    std::vector<Vector2> ring = PolygonTriangulator::Clean(outline);
    if (ring.size() < 3) return {};
    std::vector<uint32_t> triangles = PolygonTriangulator::Triangulate(ring);
    if (triangles.empty()) return {};
    Mesh mesh;
    float hz = depth * 0.5f;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        Vector2 p0 = ring[triangles[t]], p1 = ring[triangles[t + 1]], p2 = ring[triangles[t + 2]];
        AddFlatTriangle(mesh, {p0, hz}, {p1, hz}, {p2, hz}, color);
        AddFlatTriangle(mesh, {p0, -hz}, {p2, -hz}, {p1, -hz}, color);
    }
    for (size_t i = 0; i < ring.size(); ++i) {
        Vector2 p = ring[i], q = ring[(i + 1) % ring.size()];
        AddFlatQuad(mesh, {p, -hz}, {q, -hz}, {q, hz}, {p, hz}, color);
    }
    return mesh;
}

Mesh MeshBuilder::Icosphere(float radius, int subdivisions, Color color) {
    subdivisions = std::clamp(subdivisions, 0, 5);
    const float g = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3> points = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                                   {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    for (Vector3& p : points) p = glm::normalize(p);
    std::vector<std::array<uint32_t, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                                  {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                                  {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                                  {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints;
        auto midpoint = [&](uint32_t i, uint32_t j) {
            auto key = std::minmax(i, j);
            auto found = midpoints.find(key);
            if (found != midpoints.end()) return found->second;
            points.push_back(glm::normalize(points[i] + points[j]));
            uint32_t index = static_cast<uint32_t>(points.size() - 1);
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<std::array<uint32_t, 3>> finer;
        finer.reserve(faces.size() * 4);
        for (const auto& [a, b, c] : faces) {
            uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            finer.insert(finer.end(), {{a, ab, ca}, {b, bc, ab}, {c, ca, bc}, {ab, bc, ca}});
        }
        faces = std::move(finer);
    }
    Mesh mesh;
    for (const auto& [a, b, c] : faces) {
        Vector3 pa = points[a] * radius, pb = points[b] * radius, pc = points[c] * radius;
        AddFlatTriangle(mesh, pa, pb, pc, color);
    }
    return mesh;
}

Mesh MeshBuilder::Merge(std::span<const MeshPart> parts) {
    Mesh merged;
    for (const MeshPart& part : parts) {
        if (!part.mesh || part.mesh->empty()) continue;
        glm::mat3 linear(part.transform);
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        bool mirrored = glm::determinant(linear) < 0.0f;
        uint32_t base = static_cast<uint32_t>(merged.vertices.size());
        for (const Vertex& v : part.mesh->vertices) {
            Vertex out = v;
            out.position = Vector3(part.transform * Vector4(v.position, 1.0f));
            Vector3 n = normalMatrix * v.normal;
            out.normal = glm::length(n) > 0.0f ? glm::normalize(n) : v.normal;
            out.color = {v.color.r * part.tint.r, v.color.g * part.tint.g, v.color.b * part.tint.b,
                         v.color.a * part.tint.a};
            merged.vertices.push_back(out);
        }
        const std::vector<uint32_t>& idx = part.mesh->indices;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            merged.indices.push_back(base + idx[t]);
            merged.indices.push_back(base + (mirrored ? idx[t + 2] : idx[t + 1]));
            merged.indices.push_back(base + (mirrored ? idx[t + 1] : idx[t + 2]));
        }
    }
    return merged;
}

Matrix4 MeshBuilder::Placement(Vector3 position, Vector3 eulerDegrees, Vector3 scale) {
    Matrix4 m = glm::translate(Matrix4(1.0f), position);
    m = m * glm::mat4_cast(QuaternionFromEuler(eulerDegrees));
    return glm::scale(m, scale);
}

}  // namespace dv
