// No two surfaces of the world's models lie in one plane with different colours: the depth
// buffer cannot order them, so they flicker as the camera moves (z-fighting). Checked on every
// model, on every template of the run as it is built (a piece's parts together), and on the
// road of both lanes laid tile after tile as the ground generator lays it.
#include "content/models/FigureModels.h"
#include "content/models/PropModels.h"
#include "content/run/RunTemplates.h"
#include "platform/engine/Core.h"
#include "platform/render/MeshRenderer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using content::FigureModels;
using content::PropModels;
using dv::Vector2;
using dv::Vector3;

struct Triangle {
    std::array<Vector3, 3> p;
    Vector3 normal;
    dv::Color color;
    std::string part;  // which object it came from, for the message
};

std::vector<Triangle> Triangles(const dv::Mesh& mesh, const dv::Matrix4& world, dv::Color tint,
                                const std::string& part) {
    std::vector<Triangle> out;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Triangle t;
        for (int k = 0; k < 3; ++k)
            t.p[k] = Vector3(world * dv::Vector4(mesh.vertices[mesh.indices[i + k]].position, 1.0f));
        const Vector3 n = glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
        if (glm::length(n) < 1e-7f) continue;  // degenerate: draws nothing
        t.normal = glm::normalize(n);
        // A face looking down from the ground's level is under the ground: never seen.
        if (t.normal.y < -0.99f && std::max({t.p[0].y, t.p[1].y, t.p[2].y}) < 1e-3f) continue;
        const dv::Color c = mesh.vertices[mesh.indices[i]].color;
        t.color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        t.part = part;
        out.push_back(t);
    }
    return out;
}

// The triangle in the plane's 2D coordinates (the two axes other than the normal's largest),
// counter-clockwise.
std::vector<Vector2> Flat(const Triangle& t, int drop) {
    std::vector<Vector2> out;
    for (const Vector3& p : t.p)
        out.push_back(drop == 0 ? Vector2(p.y, p.z) : drop == 1 ? Vector2(p.x, p.z) : Vector2(p.x, p.y));
    const float turn = (out[1].x - out[0].x) * (out[2].y - out[0].y) - (out[1].y - out[0].y) * (out[2].x - out[0].x);
    if (turn < 0) std::swap(out[1], out[2]);
    return out;
}

float Area(const std::vector<Vector2>& poly) {
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vector2 &p = poly[i], &q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return std::abs(a) * 0.5f;
}

// The part of `subject` inside the convex, counter-clockwise `clip` (Sutherland-Hodgman).
std::vector<Vector2> Clip(std::vector<Vector2> subject, const std::vector<Vector2>& clip) {
    for (size_t e = 0; e < clip.size() && !subject.empty(); ++e) {
        const Vector2 a = clip[e], b = clip[(e + 1) % clip.size()];
        auto side = [&](Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        std::vector<Vector2> kept;
        for (size_t i = 0; i < subject.size(); ++i) {
            const Vector2 p = subject[i], q = subject[(i + 1) % subject.size()];
            const float sp = side(p), sq = side(q);
            if (sp >= 0) kept.push_back(p);
            if ((sp >= 0) != (sq >= 0)) kept.push_back(p + (q - p) * (sp / (sp - sq)));
        }
        subject = std::move(kept);
    }
    return subject;
}

bool SameColour(dv::Color a, dv::Color b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f &&
           std::abs(a.a - b.a) < 0.01f;
}

// Pairs of differently coloured triangles facing the same way in one plane (within a
// millimetre) whose overlap covers more than a square centimetre, described for the message.
std::vector<std::string> Fights(const std::vector<Triangle>& all) {
    // Faces of boxes share exact normals, so grouping by a rounded normal finds the pairs.
    std::map<std::tuple<int, int, int>, std::vector<const Triangle*>> byNormal;
    for (const Triangle& t : all)
        byNormal[{int(std::lround(t.normal.x * 1000)), int(std::lround(t.normal.y * 1000)),
                  int(std::lround(t.normal.z * 1000))}]
            .push_back(&t);
    std::vector<std::string> out;
    for (const auto& [key, group] : byNormal) {
        for (size_t i = 0; i < group.size(); ++i) {
            const Triangle& a = *group[i];
            const float da = glm::dot(a.normal, a.p[0]);
            const Vector3 n = glm::abs(a.normal);
            const int drop = n.x >= n.y && n.x >= n.z ? 0 : n.y >= n.z ? 1 : 2;
            for (size_t j = i + 1; j < group.size(); ++j) {
                const Triangle& b = *group[j];
                if (std::abs(glm::dot(a.normal, b.p[0]) - da) > 1e-3f || SameColour(a.color, b.color)) continue;
                const float overlap = Area(Clip(Flat(a, drop), Flat(b, drop)));
                if (overlap > 1e-4f && out.size() < 5) {
                    const Vector3 c = (a.p[0] + a.p[1] + a.p[2]) / 3.0f;
                    out.push_back(a.part + " and " + b.part + " near (" + std::to_string(c.x) + ", " +
                                  std::to_string(c.y) + ", " + std::to_string(c.z) + ")");
                }
            }
        }
    }
    return out;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "\n  " + l;
    return s;
}

TEST(ModelSurfacesTest, NoModelHasTwoColoursInOnePlane) {
    std::vector<std::pair<std::string, dv::Mesh>> models = {
        {"coin", PropModels::Coin()},
        {"big coin", PropModels::BigCoin()},
        {"ramp", PropModels::RampBlock(8.0f, PropModels::TRAIN_HEIGHT)},
        {"road slab", PropModels::RoadSlab(3.2f)},
        {"raised block", PropModels::RaisedBlock(14.0f, PropModels::TRAIN_HEIGHT)},
        {"rock", PropModels::Rock()},
        {"ground tile", PropModels::GroundTile(6.0f, 3.2f)},
        {"treeline", PropModels::Treeline(150.0f)},
    };
    auto variants = [&](const char* name, int n, dv::Mesh (*make)(int)) {
        for (int i = 0; i < n; ++i) models.push_back({name + std::to_string(i), make(i)});
    };
    variants("hazard ", PropModels::HAZARD_VARIANTS, PropModels::Hazard);
    variants("big hazard ", PropModels::BIG_HAZARD_VARIANTS, PropModels::BigHazard);
    variants("slide hazard ", PropModels::SLIDE_HAZARD_VARIANTS, PropModels::SlideHazard);
    variants("car ", PropModels::MOVING_BLOCK_VARIANTS, PropModels::MovingBlock);
    variants("tree ", PropModels::TREE_VARIANTS, PropModels::Tree);
    variants("house ", PropModels::HOUSE_VARIANTS, PropModels::House);
    for (int i = 0; i < PropModels::TRAIN_VARIANTS; ++i)
        models.push_back({"train " + std::to_string(i), PropModels::Train(i, 16.0f)});
    for (int i = 0; i < FigureModels::RUNNER_COUNT; ++i)
        models.push_back({"runner " + std::to_string(i), FigureModels::Standing(FigureModels::Runner(i))});
    for (int i = 0; i < FigureModels::INFECTED_KINDS; ++i)
        models.push_back({"person " + std::to_string(i), FigureModels::Standing(FigureModels::Infected(i))});
    for (int i = 0; i < FigureModels::ZOMBIE_KINDS; ++i)
        models.push_back({"zombie " + std::to_string(i), FigureModels::Standing(FigureModels::Zombie(i))});
    for (const auto& [name, mesh] : models) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Join(Fights(Triangles(mesh, dv::Matrix4(1.0f), {1, 1, 1, 1}, name))), "");
    }
}

class TemplateSurfacesTest : public dv::test::EngineFixture {
protected:
    // Every visible mesh under a fresh copy of the template, in world space.
    static std::vector<Triangle> Built(const dv::Prefab& prefab, Vector3 at = Vector3(0.0f),
                                       Vector3 euler = Vector3(0.0f)) {
        dv::GameObject* root = dv::Instantiate(prefab, at, dv::QuaternionFromEuler(euler));
        std::vector<Triangle> all;
        for (dv::MeshRenderer* r : root->GetComponentsInChildren<dv::MeshRenderer>(false)) {
            if (!r->ShouldDraw()) continue;
            std::vector<Triangle> t = Triangles(*r->mesh, r->transform()->localToWorldMatrix(), r->color,
                                                prefab.name() + "/" + r->gameObject()->name);
            all.insert(all.end(), t.begin(), t.end());
        }
        return all;
    }
};

TEST_F(TemplateSurfacesTest, NoTemplateHasTwoColoursInOnePlane) {
    const content::RunTemplates t = content::RunTemplates::Build();
    std::vector<const dv::Prefab*> prefabs;
    for (const auto* list : {&t.ramps, &t.longblocks, &t.jumps, &t.slides, &t.bigblock, &t.zombie, &t.movingblock,
                             &t.hazards, &t.coinsGroups, &t.people, &t.roadside, &t.pathPieces})
        for (const dv::Prefab& p : *list) prefabs.push_back(&p);
    for (const content::AreaTemplate& area : t.areas)
        for (const auto* list : {&area.availableSegments, &area.availableTransitions})
            for (const dv::Prefab& p : *list) prefabs.push_back(&p);
    ASSERT_GT(prefabs.size(), 30u);
    for (const dv::Prefab* p : prefabs) {
        SCOPED_TRACE(p->name());
        EXPECT_EQ(Join(Fights(Built(*p))), "");
    }
}

TEST_F(TemplateSurfacesTest, TheRoadOfBothLanesLaidTileAfterTile) {
    const content::RunTemplates t = content::RunTemplates::Build();
    ASSERT_FALSE(t.pathPieces.empty());
    constexpr float TILE = 3.2f;  // the ground generator's step
    std::vector<Triangle> road;
    for (int i = 0; i < 3; ++i) {
        // The right lane's tiles as they come; the left lane's turned about, as its marker is.
        for (auto [x, turn] : {std::pair{0.0f, 0.0f}, {-3.5f, 180.0f}}) {
            std::vector<Triangle> tile = Built(t.pathPieces[0], {x, 0, i * TILE}, {0, turn, 0});
            road.insert(road.end(), tile.begin(), tile.end());
        }
    }
    EXPECT_EQ(Join(Fights(road)), "");
}

}  // namespace
