#include "platform/render/MeshBuilder.h"
#include "platform/render/PolygonTriangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <tuple>

namespace dv {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Volume by the divergence theorem: positive only when every face winds outwards.
float SignedVolume(const Mesh& m) {
    double v = 0.0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vector3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                c = m.vertices[m.indices[t + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

using PointKey = std::tuple<long, long, long>;
PointKey Key(Vector3 p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

// A closed surface has each edge once in each direction (vertices are split for flat
// shading, so edges are matched by position). Zero-length edges are not edges.
bool IsClosed(const Mesh& m, std::string& why) {
    std::map<std::pair<PointKey, PointKey>, int> directed;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            PointKey a = Key(m.vertices[m.indices[t + e]].position),
                     b = Key(m.vertices[m.indices[t + (e + 1) % 3]].position);
            if (a != b) ++directed[{a, b}];
        }
    for (const auto& [edge, count] : directed) {
        auto reverse = directed.find({edge.second, edge.first});
        int back = reverse == directed.end() ? 0 : reverse->second;
        if (count != back) {
            why = "edge used " + std::to_string(count) + " times one way and " + std::to_string(back) + " the other";
            return false;
        }
    }
    return true;
}

// Each normal must be unit length and face away from the inside; for these convex shapes
// that means away from the average of the vertices.
bool NormalsPointOut(const Mesh& m) {
    Vector3 inside(0.0f);
    for (const Vertex& v : m.vertices) inside += v.position;
    inside /= static_cast<float>(m.vertices.size());
    for (const Vertex& v : m.vertices) {
        if (std::fabs(glm::length(v.normal) - 1.0f) > 1e-3f) return false;
        if (glm::dot(v.normal, v.position - inside) <= 0.0f) return false;
    }
    return true;
}

struct PrimitiveCase {
    const char* name;
    std::function<Mesh()> build;
    float expectedVolume;
    float tolerance;  // relative; tessellated shapes fall short of the smooth volume
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, IsClosedOutwardAndOfTheRightSize) {
    const PrimitiveCase& c = GetParam();
    Mesh m = c.build();
    ASSERT_FALSE(m.empty());
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    std::string why;
    EXPECT_TRUE(IsClosed(m, why)) << why;
    EXPECT_TRUE(NormalsPointOut(m));
    EXPECT_NEAR(SignedVolume(m), c.expectedVolume, c.expectedVolume * c.tolerance);
    MeshBounds b = m.ComputeBounds();
    EXPECT_NEAR(b.Center().x, 0.0f, 1e-4f);
    EXPECT_NEAR(b.Center().y, 0.0f, 1e-4f);
    EXPECT_NEAR(b.Center().z, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveTest,
    ::testing::Values(PrimitiveCase{"Box",
                                    [] {
                                        return MeshBuilder::Box({2, 3, 4});
                                    },
                                    24.0f, 1e-4f},
                      PrimitiveCase{"Cylinder", [] { return MeshBuilder::Cylinder(1, 2, 64); }, 2 * PI, 0.01f},
                      PrimitiveCase{"Cone", [] { return MeshBuilder::Cone(1, 3, 64); }, PI, 0.01f},
                      PrimitiveCase{"Capsule", [] { return MeshBuilder::Capsule(0.5f, 3, 48, 12); },
                                    PI * 0.25f * 2.0f + 4.0f / 3.0f * PI * 0.125f, 0.01f},
                      PrimitiveCase{"CapsuleShorterThanItsWidth", [] { return MeshBuilder::Capsule(1, 0.5f, 48, 12); },
                                    4.0f / 3.0f * PI, 0.01f},
                      PrimitiveCase{"Sphere", [] { return MeshBuilder::Sphere(1, 64, 32); }, 4.0f / 3.0f * PI, 0.01f},
                      PrimitiveCase{"Icosphere", [] { return MeshBuilder::Icosphere(1, 3); }, 4.0f / 3.0f * PI, 0.02f},
                      PrimitiveCase{"Ramp",
                                    [] {
                                        return MeshBuilder::Ramp({2, 1, 4});
                                    },
                                    4.0f, 1e-4f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshBuilderTest, RampRisesTowardsPlusZ) {
    Mesh ramp = MeshBuilder::Ramp({1, 1, 1});
    for (const Vertex& v : ramp.vertices) {
        if (v.position.y > 0.0f) {
            EXPECT_GT(v.position.z, 0.0f) << "the high edge is the back edge";
        }
    }
}

TEST(MeshBuilderTest, ExtrudesAConcaveOutlineInEitherWinding) {
    // An L: 2x2 square minus its top-right 1x1 quarter, area 3.
    std::vector<Vector2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<Vector2> reversed(l.rbegin(), l.rend());
    for (const auto& outline : {l, reversed}) {
        Mesh m = MeshBuilder::Extrude(outline, 0.5f);
        std::string why;
        EXPECT_TRUE(IsClosed(m, why)) << why;
        EXPECT_NEAR(SignedVolume(m), 1.5f, 1e-4f);
        MeshBounds b = m.ComputeBounds();
        EXPECT_FLOAT_EQ(b.min.z, -0.25f);
        EXPECT_FLOAT_EQ(b.max.z, 0.25f);
    }
}

TEST(MeshBuilderTest, OutlinesWithoutAreaGiveNothing) {
    std::vector<Vector2> line = {{0, 0}, {1, 0}, {2, 0}};
    std::vector<Vector2> repeated = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    std::vector<Vector2> two = {{0, 0}, {1, 1}};
    for (const auto& outline : {line, repeated, two}) EXPECT_TRUE(MeshBuilder::Extrude(outline, 1.0f).empty());
}

TEST(MeshBuilderTest, TriangulationDropsRepeatsAndCollinearPoints) {
    // A square with a doubled corner, a point mid-edge and the first point repeated at the end.
    std::vector<Vector2> outline = {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
    std::vector<Vector2> ring = PolygonTriangulator::Clean(outline);
    EXPECT_EQ(ring.size(), 4u);
    std::vector<uint32_t> tris = PolygonTriangulator::Triangulate(ring);
    ASSERT_EQ(tris.size(), 6u);
    float area = 0.0f;
    for (size_t t = 0; t < tris.size(); t += 3) {
        Vector2 a = ring[tris[t]], b = ring[tris[t + 1]], c = ring[tris[t + 2]];
        float twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GT(twice, 0.0f) << "each triangle counter-clockwise";
        area += twice * 0.5f;
    }
    EXPECT_NEAR(area, 4.0f, 1e-5f);
}

TEST(MeshBuilderTest, MergePlacesPartsAndKeepsMirroredPartsOutward) {
    Mesh cube = MeshBuilder::Box({1, 1, 1}, {1, 1, 1, 1});
    MeshPart parts[] = {
        {&cube, MeshBuilder::Placement({5, 0, 0}), {1, 0, 0, 1}},
        {&cube, MeshBuilder::Placement({-5, 0, 0}, {0, 45, 0}, {-2, 1, 1}), {0, 1, 0, 1}},
        {nullptr, Matrix4(1.0f), {}},
    };
    Mesh merged = MeshBuilder::Merge(parts);
    ASSERT_EQ(merged.vertices.size(), cube.vertices.size() * 2);
    ASSERT_EQ(merged.indices.size(), cube.indices.size() * 2);
    std::string why;
    EXPECT_TRUE(IsClosed(merged, why)) << why;
    // Volume 1 plus the mirrored, doubled cube's 2: positive only if the mirror flipped winding.
    EXPECT_NEAR(SignedVolume(merged), 3.0f, 1e-3f);
    for (size_t i = 0; i < cube.vertices.size(); ++i) {
        const Vertex& first = merged.vertices[i];
        EXPECT_NEAR(first.position.x, cube.vertices[i].position.x + 5.0f, 1e-5f);
        EXPECT_EQ(first.color, (Color{1, 0, 0, 1}));
        const Vertex& second = merged.vertices[cube.vertices.size() + i];
        Vector3 fromCenter = second.position - Vector3(-5, 0, 0);
        EXPECT_GT(glm::dot(second.normal, fromCenter), 0.0f) << "mirrored normals still point out";
        EXPECT_EQ(second.color, (Color{0, 1, 0, 1}));
    }
    for (uint32_t i : merged.indices) EXPECT_LT(i, merged.vertices.size());
}

}  // namespace
}  // namespace dv
