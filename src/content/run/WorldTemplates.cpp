// Templates of what the lane spawners and the scenery behaviours put into the world: coins
// and coin groups, infected people, loose hazards, roadside objects, ground tiles, clouds.
#include "content/anim/Controllers.h"
#include "content/build/SceneBlocks.h"
#include "content/models/FigureModels.h"
#include "content/models/MeshAssembly.h"
#include "content/models/Palette.h"
#include "content/models/PropModels.h"
#include "content/presentation/Spin.h"
#include "content/run/RunTemplateBuilders.h"
#include "content/run/RunTemplates.h"
#include "content/ui/Icons.h"

#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/render/MeshBuilder.h"
#include "track/BigHazzard.h"
#include "track/Coin.h"
#include "track/CoinSpawner.h"
#include "track/DestroyOverTime.h"
#include "track/InfectedPerson.h"
#include "track/ObjectMovement.h"
#include "track/moveCloud.h"

namespace content {

using dv::GameObject;
using dv::Prefab;
using dv::Vector3;
namespace pal = palette;

namespace {

// Spawned copies scroll with the world and are removed once behind the removal line.
void ScrollsAway(GameObject& root) { root.AddComponent<ObjectMovement>()->vfxEffect = true; }

dv::Mesh Sides(int theme, float length) {
    MeshAssembly sides;
    auto add = [&](dv::Mesh m, Vector3 at) { sides.Add(std::move(m), at); };
    const float edge = RunTemplates::HALF_TRACK + 1.95f;
    switch (theme) {
        case 0:  // town: kerbs and street lamps
            add(dv::MeshBuilder::Box({0.4f, 0.25f, length}, pal::WALL), {edge, 0.12f, length / 2});
            add(dv::MeshBuilder::Box({0.4f, 0.25f, length}, pal::WALL), {-edge, 0.12f, length / 2});
            for (float z = 5.0f; z < length; z += 15.0f)
                for (float x : {edge + 0.4f, -edge - 0.4f}) {
                    add(dv::MeshBuilder::Cylinder(0.08f, 3.6f, 6, pal::METAL), {x, 1.8f, z});
                    add(dv::MeshBuilder::Box({0.5f, 0.2f, 0.3f}, pal::HAZARD_YELLOW), {x, 3.6f, z});
                }
            break;
        case 1:  // rail yard: sleepers and rails under both lanes
            for (float x : {RunTemplates::HALF_TRACK, -RunTemplates::HALF_TRACK}) {
                for (float z = 1.0f; z < length; z += 2.0f)
                    add(dv::MeshBuilder::Box({2.6f, 0.06f, 0.4f}, pal::SLEEPER), {x, 0.03f, z});
                add(dv::MeshBuilder::Box({0.1f, 0.1f, length}, pal::RAIL), {x - 0.75f, 0.08f, length / 2});
                add(dv::MeshBuilder::Box({0.1f, 0.1f, length}, pal::RAIL), {x + 0.75f, 0.08f, length / 2});
            }
            break;
        default:  // country: fences
            for (float x : {edge + 0.3f, -edge - 0.3f}) {
                add(dv::MeshBuilder::Box({0.08f, 0.08f, length}, pal::TRUNK), {x, 0.8f, length / 2});
                add(dv::MeshBuilder::Box({0.08f, 0.08f, length}, pal::TRUNK), {x, 0.45f, length / 2});
                for (float z = 0.0f; z <= length; z += 2.5f)
                    add(dv::MeshBuilder::Box({0.12f, 1.0f, 0.12f}, pal::TRUNK), {x, 0.5f, z});
            }
            break;
    }
    return sides.Build();
}

Prefab BigCoinTemplate() {
    return Prefab("Big coin", [](GameObject& root) {
        root.tag = "BigCoin";
        root.AddComponent<Coin>();
        GameObject* model = Child("Model", root);
        AddMesh(*model, Cached("bigcoin", [] { return PropModels::BigCoin(); }));
        model->AddComponent<Spin>()->degreesPerSecond = 120.0f;
        AddTriggerSphere(root, {0, 1.1f, 0}, 0.8f);
    });
}

// Coin groups: each a row of coins along the lane, in a pattern.
Prefab CoinGroup(const std::string& name, std::vector<Vector3> at, bool withBigCoin = false) {
    return Prefab(name, [at, withBigCoin](GameObject& root) {
        ScrollsAway(root);
        for (const Vector3& p : at)
            Instantiate(CoinTemplate(), {0, 0, 0}, dv::QuaternionIdentity(), root.transform())
                ->transform()
                ->SetLocalPosition(p);
        if (withBigCoin)
            Instantiate(BigCoinTemplate(), {0, 0, 0}, dv::QuaternionIdentity(), root.transform())
                ->transform()
                ->SetLocalPosition({0, 0, at.empty() ? 0.0f : at.back().z + 3.0f});
    });
}

std::vector<Vector3> Line(int n, float y, float step = 2.2f) {
    std::vector<Vector3> out;
    for (int i = 0; i < n; ++i) out.push_back({0, y, i * step});
    return out;
}

std::vector<Vector3> Arc(int n, float height) {
    std::vector<Vector3> out;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(n - 1) * 2.0f - 1.0f;
        out.push_back({0, height * (1.0f - t * t), i * 1.8f});
    }
    return out;
}

std::vector<Vector3> Wave(int n) {
    std::vector<Vector3> out;
    for (int i = 0; i < n; ++i) out.push_back({0, 0.6f + 0.6f * std::sin(float(i) * 0.9f), i * 2.0f});
    return out;
}

Prefab LooseHazard(int variant) {
    return Prefab("Loose hazard " + std::to_string(variant), [variant](GameObject& root) {
        ScrollsAway(root);
        BuildLowHazard(root, variant);
    });
}

// A wall of crates the runner must change lane for; a second one spawned within reach of
// another keeps clear of it (BigHazzard).
Prefab LooseBigHazard() {
    return Prefab("Loose big hazard", [](GameObject& root) {
        root.tag = "BigHazard";
        ScrollsAway(root);
        root.AddComponent<BigHazzard>();
        AddMesh(root, Cached("big1", [] { return PropModels::BigHazard(1); }));
        AddTriggerBox(root, {0, 1.3f, 0}, {2.6f, 2.6f, 0.9f});
    });
}

Prefab Roadside(int index) {
    return Prefab("Roadside " + std::to_string(index), [index](GameObject& root) {
        ScrollsAway(root);
        dv::SharedMesh mesh;
        if (index < PropModels::TREE_VARIANTS) {
            mesh = Cached("tree" + std::to_string(index), [index] { return PropModels::Tree(index); });
        } else if (index == PropModels::TREE_VARIANTS) {
            mesh = Cached("rock", [] { return PropModels::Rock(); });
        } else {
            const int house = index - PropModels::TREE_VARIANTS - 1;
            mesh = Cached("house" + std::to_string(house), [house] { return PropModels::House(house); });
        }
        AddMesh(root, mesh);
    });
}

Prefab GroundTile(int variant) {
    return Prefab("Ground " + std::to_string(variant), [variant](GameObject& root) {
        ScrollsAway(root);
        // Road under one lane and a strip of verge beside it.
        AddMesh(root, Cached("road" + std::to_string(variant), [variant] {
                    dv::Mesh road = PropModels::RoadSlab(3.2f);
                    dv::Mesh verge = PropModels::GroundTile(6.0f, 3.2f);
                    dv::Mesh dash = dv::MeshBuilder::Box({0.15f, 0.02f, 1.2f}, pal::ROAD_LINE);
                    const dv::MeshPart parts[] = {
                        {&road, dv::MeshBuilder::Placement({0, 0, 0}), {}},
                        {&verge, dv::MeshBuilder::Placement({variant == 0 ? 4.75f : -4.75f, -0.02f, 0}), {}},
                        {&dash, dv::MeshBuilder::Placement({variant == 0 ? -1.75f : 1.75f, 0.01f, 0}), {}},
                    };
                    return dv::MeshBuilder::Merge(parts);
                }));
    });
}

Prefab Cloud(int variant) {
    return Prefab("Cloud " + std::to_string(variant), [variant](GameObject& root) {
        auto* rt = dv::ui::RectTransform::Of(&root);
        rt->sizeDelta = {260.0f + 60.0f * variant, 110.0f + 20.0f * variant};
        auto* img = root.AddComponent<dv::ui::Image>();
        img->sprite = Icons::Get().cloud;
        img->color = {1, 1, 1, 0.75f};
        img->raycastTarget = false;
        root.AddComponent<moveCloud>();
    });
}

}  // namespace

const Prefab& CoinTemplate() {
    static const Prefab coin("Coin", [](GameObject& root) {
        root.tag = "Coin";
        root.AddComponent<Coin>();
        root.AddComponent<CoinSpawner>()->activeChance = 8;
        GameObject* model = Child("Model", root);
        AddMesh(*model, Cached("coin", [] { return PropModels::Coin(); }));
        model->AddComponent<Spin>();
        AddTriggerSphere(root, {0, 0.9f, 0}, 0.55f);
    });
    return coin;
}

void BuildLowHazard(GameObject& go, int variant) {
    go.tag = "Hazard";
    AddMesh(go, Cached("hazard" + std::to_string(variant), [variant] { return PropModels::Hazard(variant); }));
    AddTriggerBox(go, {0, PropModels::LOW_HEIGHT * 0.45f, 0}, {2.6f, PropModels::LOW_HEIGHT * 0.9f, 0.5f});
}

void BuildPerson(GameObject& root, int kind) {
    root.tag = "Infected";
    auto* body = root.AddComponent<dv::Rigidbody>();
    body->constraints = dv::RigidbodyConstraints::FREEZE_ALL;
    body->useGravity = false;
    body->mass = 60.0f;
    AddTriggerBox(root, {0, 0.9f, 0}, {0.9f, 1.8f, 0.7f});
    // Turned to face the runner, who comes from -z.
    GameObject* facing = Child("Facing", root);
    facing->transform()->SetLocalEulerAngles({0, 180, 0});
    Figure figure = AddFigure(*facing, FigureModels::Infected(kind), Controllers::Infected());
    auto* person = root.AddComponent<InfectedPerson>();
    person->anim = figure.animator;
    person->theRB = body;
    GameObject* pointer = Child("Pointer", root, {0, 2.4f, 0});
    AddMesh(*pointer, Cached("pointer", [] { return dv::MeshBuilder::Cone(0.25f, 0.5f, 4, pal::GEM); }));
    pointer->transform()->SetLocalEulerAngles({180, 0, 0});
    person->pointerImg = pointer;
}

dv::Mesh SegmentSides(int theme, float length) { return Sides(theme, length); }

void BuildWorldTemplates(RunTemplates& t) {
    // Loose hazards drop onto the lanes whatever the track has there, so a wall of crates (which
    // takes a lane change) can shut the only way past a train: it is one in ten of them, the
    // low ones (jumped) the rest. The spawner picks evenly from the list.
    for (int copy = 0; copy < 3; ++copy)
        for (int i = 0; i < PropModels::HAZARD_VARIANTS; ++i) t.hazards.push_back(LooseHazard(i));
    t.hazards.push_back(LooseBigHazard());
    t.coinsGroups = {
        CoinGroup("Coins low", Line(6, 0.0f)),
        CoinGroup("Coins raised", Line(5, 1.2f, 2.6f)),
        CoinGroup("Coins arc", Arc(7, 2.2f)),
        CoinGroup("Coins wave", Wave(8)),
        CoinGroup("Coins and a big coin", Line(4, 0.0f), true),
    };
    for (int i = 0; i < PEOPLE_KINDS; ++i) {
        t.people.push_back(Prefab("Walker " + std::to_string(i), [i](GameObject& root) {
            ScrollsAway(root);
            BuildPerson(root, i);
        }));
    }
    for (int i = 0; i < PropModels::TREE_VARIANTS + 1 + PropModels::HOUSE_VARIANTS; ++i)
        t.roadside.push_back(Roadside(i));
    t.pathPieces = {GroundTile(0)};
    for (int i = 0; i < 3; ++i) t.clouds.push_back(Cloud(i));
}

}  // namespace content
