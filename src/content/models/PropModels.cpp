#include "content/models/PropModels.h"

#include "content/models/MeshAssembly.h"
#include "content/models/Palette.h"
#include "platform/render/MeshBuilder.h"

#include <cmath>
#include <vector>

namespace content {

namespace pal = palette;
using dv::Mesh;
using dv::MeshBuilder;
using dv::MeshPart;
using dv::Vector3;

namespace {

using Assembly = MeshAssembly;

constexpr float HAZARD_WIDTH = 2.6f;

}  // namespace

Mesh PropModels::Coin() {
    Assembly a;
    a.Add(MeshBuilder::Cylinder(0.45f, 0.12f, 14, pal::COIN), {0, 0.9f, 0}, {90, 0, 0});
    a.Add(MeshBuilder::Cylinder(0.3f, 0.16f, 10, pal::COIN_EDGE), {0, 0.9f, 0}, {90, 0, 0});
    return a.Build();
}

Mesh PropModels::BigCoin() {
    Assembly a;
    a.Add(MeshBuilder::Cylinder(0.75f, 0.18f, 18, pal::BIG_COIN), {0, 1.1f, 0}, {90, 0, 0});
    a.Add(MeshBuilder::Icosphere(0.38f, 0, pal::GEM), {0, 1.1f, 0});
    return a.Build();
}

Mesh PropModels::Hazard(int variant) {
    Assembly a;
    switch (variant % HAZARD_VARIANTS) {
        case 0:  // striped barrier on two legs
            for (int i = 0; i < 5; ++i) {
                const float x = -HAZARD_WIDTH / 2 + HAZARD_WIDTH * (i + 0.5f) / 5;
                a.Add(MeshBuilder::Box({HAZARD_WIDTH / 5, 0.35f, 0.18f}, i % 2 ? pal::BARRIER_WHITE : pal::BARRIER_RED),
                      {x, 0.75f, 0});
            }
            a.Add(MeshBuilder::Box({0.14f, 0.95f, 0.5f}, pal::METAL), {-1.1f, 0.47f, 0});
            a.Add(MeshBuilder::Box({0.14f, 0.95f, 0.5f}, pal::METAL), {1.1f, 0.47f, 0});
            break;
        case 1:  // crates
            a.Add(MeshBuilder::Box({1.1f, 0.9f, 0.9f}, pal::CRATE), {-0.65f, 0.45f, 0});
            a.Add(MeshBuilder::Box({1.1f, 0.9f, 0.9f}, pal::CRATE), {0.6f, 0.45f, 0.05f}, {0, 8, 0});
            a.Add(MeshBuilder::Box({0.6f, 0.12f, 0.95f}, pal::TRUNK), {-0.65f, 0.92f, 0});
            break;
        default:  // cones and a low bar
            for (int i = 0; i < 3; ++i)
                a.Add(MeshBuilder::Cone(0.3f, 0.85f, 10, pal::CONE), {-0.95f + 0.95f * i, 0.0f, 0});
            a.Add(MeshBuilder::Box({HAZARD_WIDTH, 0.14f, 0.14f}, pal::BARRIER_WHITE), {0, 0.55f, 0});
            break;
    }
    return a.Build();
}

Mesh PropModels::BigHazard(int variant) {
    Assembly a;
    if (variant % BIG_HAZARD_VARIANTS == 0) {  // a parked bus, long along z
        a.Add(MeshBuilder::Box({2.7f, 2.6f, 7.0f}, pal::BUS), {0, 1.6f, 0});
        a.Add(MeshBuilder::Box({2.75f, 0.7f, 6.2f}, pal::WINDOW), {0, 2.2f, 0.2f});
        a.Add(MeshBuilder::Box({2.2f, 0.9f, 0.05f}, pal::WINDOW), {0, 2.1f, -3.52f});
        for (float z : {-2.4f, 2.4f})
            for (float x : {-1.25f, 1.25f})
                a.Add(MeshBuilder::Cylinder(0.42f, 0.3f, 12, pal::TYRE), {x, 0.42f, z}, {0, 0, 90});
    } else {  // a wall of crates
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                a.Add(MeshBuilder::Box({0.85f, 0.85f, 0.85f}, row == 1 && col == 1 ? pal::HAZARD_YELLOW : pal::CRATE),
                      {-0.9f + 0.9f * col, 0.43f + 0.88f * row, 0}, {0, float((row * 3 + col) % 3) * 4.0f, 0});
    }
    return a.Build();
}

Mesh PropModels::SlideHazard(int variant) {
    Assembly a;
    const float postHeight = SLIDE_CLEARANCE + 0.9f;
    a.Add(MeshBuilder::Box({0.18f, postHeight, 0.18f}, pal::METAL), {-1.3f, postHeight / 2, 0});
    a.Add(MeshBuilder::Box({0.18f, postHeight, 0.18f}, pal::METAL), {1.3f, postHeight / 2, 0});
    if (variant % SLIDE_HAZARD_VARIANTS == 0) {
        for (int i = 0; i < 6; ++i) {
            const float x = -1.3f + 2.6f * (i + 0.5f) / 6;
            a.Add(MeshBuilder::Box({2.6f / 6, 0.45f, 0.16f}, i % 2 ? pal::HAZARD_YELLOW : pal::TYRE),
                  {x, SLIDE_CLEARANCE + 0.35f, 0});
        }
    } else {
        a.Add(MeshBuilder::Box({2.7f, 0.8f, 0.12f}, pal::WALL_BLUE), {0, SLIDE_CLEARANCE + 0.55f, 0});
        // The bar stands proud of the board on both faces.
        a.Add(MeshBuilder::Box({2.3f, 0.12f, 0.16f}, pal::BARRIER_WHITE), {0, SLIDE_CLEARANCE + 0.55f, -0.01f});
    }
    return a.Build();
}

Mesh PropModels::MovingBlock(int variant) {
    const dv::Color body = variant % MOVING_BLOCK_VARIANTS ? pal::CAR_PURPLE : pal::CAR_GREEN;
    Assembly a;
    a.Add(MeshBuilder::Box({2.3f, 0.9f, 4.2f}, body), {0, 0.75f, 0});
    a.Add(MeshBuilder::Box({2.0f, 0.75f, 2.2f}, pal::WINDOW), {0, 1.55f, 0.3f});
    a.Add(MeshBuilder::Box({1.9f, 0.1f, 2.0f}, body), {0, 1.95f, 0.3f});
    for (float z : {-1.4f, 1.4f})
        for (float x : {-1.1f, 1.1f})
            a.Add(MeshBuilder::Cylinder(0.36f, 0.26f, 12, pal::TYRE), {x, 0.36f, z}, {0, 0, 90});
    a.Add(MeshBuilder::Box({0.4f, 0.2f, 0.05f}, pal::HAZARD_YELLOW), {-0.75f, 0.85f, -2.12f});
    a.Add(MeshBuilder::Box({0.4f, 0.2f, 0.05f}, pal::HAZARD_YELLOW), {0.75f, 0.85f, -2.12f});
    return a.Build();
}

Mesh PropModels::Train(int variant, float length) {
    const dv::Color body = variant % TRAIN_VARIANTS ? pal::TRAIN_BODY_ALT : pal::TRAIN_BODY;
    Assembly a;
    a.Add(MeshBuilder::Box({2.8f, TRAIN_HEIGHT - 0.5f, length}, body), {0, 0.5f + (TRAIN_HEIGHT - 0.5f) / 2, 0});
    // The roof: a grey deck a little above the body, crossed by dark seams between its panels
    // and carrying a vent box now and then, so the runner's feet read against it.
    const float deck = TRAIN_HEIGHT + 0.06f;
    a.Add(MeshBuilder::Box({2.6f, 0.12f, length - 0.4f}, pal::TRAIN_ROOF), {0, deck, 0});
    for (float z = -length / 2 + 2.0f; z < length / 2 - 1.0f; z += 3.0f)
        a.Add(MeshBuilder::Box({2.62f, 0.03f, 0.14f}, pal::TRAIN_SEAM), {0, deck + 0.075f, z});
    for (float z = -length / 2 + 3.5f; z < length / 2 - 2.0f; z += 6.0f)
        a.Add(MeshBuilder::Box({0.9f, 0.16f, 1.1f}, pal::TRAIN_SEAM), {0.6f, deck + 0.14f, z});
    a.Add(MeshBuilder::Box({2.9f, 0.6f, length - 1.0f}, pal::WINDOW), {0, 2.1f, 0});
    a.Add(MeshBuilder::Box({1.8f, 1.0f, 0.06f}, pal::WINDOW), {0, 2.0f, -length / 2 - 0.02f});
    a.Add(MeshBuilder::Box({2.4f, 0.5f, length - 0.6f}, pal::TYRE), {0, 0.25f, 0});
    return a.Build();
}

Mesh PropModels::RampBlock(float length, float height) {
    Assembly a;
    a.Add(MeshBuilder::Ramp({2.8f, height, length}, pal::RAMP), {0, height / 2, 0});
    // Dark grip strips across the slope and yellow-and-black chevrons at its foot break the
    // plate up, so it reads as a slope rather than a flat slab. Each lies a few millimetres
    // above the plate, never in its plane.
    const float slope = std::hypot(height, length);
    const float tilt = -glm::degrees(std::atan2(height, length));
    const Vector3 up = Vector3(0.0f, length, -height) / slope;  // the plate's outward normal
    auto onSlope = [&](float t, float thickness) {
        return Vector3(0.0f, t * height, -length / 2 + t * length) + up * (thickness / 2 + 0.005f);
    };
    for (float along = 1.2f; along < slope - 0.4f; along += 0.9f)
        a.Add(MeshBuilder::Box({2.5f, 0.04f, 0.22f}, pal::RAMP_GRIP), onSlope(along / slope, 0.04f), {tilt, 0, 0});
    for (int i = 0; i < 6; ++i) {
        const float x = -1.4f + 2.8f * (i + 0.5f) / 6;
        a.Add(MeshBuilder::Box({2.8f / 6, 0.04f, 0.5f}, i % 2 ? pal::TYRE : pal::HAZARD_YELLOW),
              onSlope(0.35f / slope, 0.04f) + Vector3(x, 0.0f, 0.0f), {tilt, 0, 0});
    }
    return a.Build();
}

Mesh PropModels::RoadSlab(float length, float height) {
    Assembly a;
    a.Add(MeshBuilder::Box({LANE_WIDTH, height, length}, pal::ROAD), {0, -height / 2, 0});
    // The lines sit on the road, not sunk into it: their ends stay out of the slab's ends.
    a.Add(MeshBuilder::Box({0.12f, 0.02f, length}, pal::ROAD_LINE), {LANE_WIDTH / 2 - 0.1f, 0.01f, 0});
    a.Add(MeshBuilder::Box({0.12f, 0.02f, length}, pal::ROAD_LINE), {-LANE_WIDTH / 2 + 0.1f, 0.01f, 0});
    return a.Build();
}

Mesh PropModels::RaisedBlock(float length, float height) {
    Assembly a;
    // The road deck sits on the wall, not in it: two tops in one plane would flicker.
    constexpr float DECK = 0.12f;
    a.Add(MeshBuilder::Box({LANE_WIDTH - 0.3f, height - DECK, length}, pal::WALL), {0, (height - DECK) / 2, 0});
    a.Add(MeshBuilder::Box({LANE_WIDTH - 0.2f, DECK, length}, pal::ROAD), {0, height - DECK / 2, 0});
    return a.Build();
}

Mesh PropModels::Tree(int variant) {
    Assembly a;
    switch (variant % TREE_VARIANTS) {
        case 0:
            a.Add(MeshBuilder::Cylinder(0.22f, 1.6f, 7, pal::TRUNK), {0, 0.8f, 0});
            a.Add(MeshBuilder::Icosphere(1.2f, 0, pal::LEAVES), {0, 2.3f, 0});
            break;
        case 1:
            a.Add(MeshBuilder::Cylinder(0.2f, 1.0f, 7, pal::TRUNK), {0, 0.5f, 0});
            a.Add(MeshBuilder::Cone(1.2f, 1.8f, 8, pal::PINE), {0, 0.9f, 0});
            a.Add(MeshBuilder::Cone(0.9f, 1.5f, 8, pal::PINE), {0, 2.0f, 0});
            break;
        default:
            a.Add(MeshBuilder::Cylinder(0.2f, 1.4f, 7, pal::TRUNK), {0, 0.7f, 0});
            a.Add(MeshBuilder::Icosphere(1.0f, 0, pal::LEAVES_AUTUMN), {0.2f, 2.0f, 0});
            a.Add(MeshBuilder::Icosphere(0.7f, 0, pal::LEAVES_AUTUMN), {-0.5f, 2.6f, 0.2f});
            break;
    }
    return a.Build();
}

Mesh PropModels::Rock() {
    Assembly a;
    a.Add(MeshBuilder::Icosphere(0.7f, 0, pal::ROCK), {0, 0.3f, 0}, {0, 20, 0}, {1.3f, 0.7f, 1.0f});
    a.Add(MeshBuilder::Icosphere(0.4f, 0, pal::ROCK), {0.7f, 0.2f, 0.3f});
    return a.Build();
}

Mesh PropModels::House(int variant) {
    const dv::Color wall = variant % HOUSE_VARIANTS ? pal::WALL_BLUE : pal::WALL;
    Assembly a;
    a.Add(MeshBuilder::Box({4.0f, 3.0f, 4.0f}, wall), {0, 1.5f, 0});
    const dv::Vector2 roof[] = {{-2.3f, 0.0f}, {2.3f, 0.0f}, {0.0f, 1.8f}};
    a.Add(MeshBuilder::Extrude(roof, 4.4f, pal::ROOF), {0, 3.0f, 0});
    a.Add(MeshBuilder::Box({0.9f, 0.8f, 0.06f}, pal::WINDOW), {-1.0f, 1.9f, -2.02f});
    a.Add(MeshBuilder::Box({0.9f, 0.8f, 0.06f}, pal::WINDOW), {1.0f, 1.9f, -2.02f});
    a.Add(MeshBuilder::Box({0.8f, 1.4f, 0.06f}, pal::TRUNK), {0, 0.7f, -2.02f});
    return a.Build();
}

Mesh PropModels::Cloud(int variant) {
    Assembly a;
    const int puffs = 3 + variant % 3;
    for (int i = 0; i < puffs; ++i) {
        const float x = (i - (puffs - 1) / 2.0f) * 1.6f;
        const float r = 1.2f + 0.4f * float((i + variant) % 2);
        a.Add(MeshBuilder::Icosphere(r, 1, pal::CLOUD), {x, float(i % 2) * 0.5f, 0}, {0, 0, 0}, {1.0f, 0.7f, 0.8f});
    }
    return a.Build();
}

Mesh PropModels::GroundTile(float width, float length) {
    Assembly a;
    a.Add(MeshBuilder::Box({width, 0.5f, length}, pal::GRASS), {0, -0.25f, 0});
    a.Add(MeshBuilder::Box({width * 0.3f, 0.02f, length * 0.4f}, pal::GRASS_DARK),
          {width * 0.2f, 0.005f, length * 0.1f});
    return a.Build();
}

Mesh PropModels::Treeline(float length) {
    Assembly a;
    const int trees = std::max(1, int(length / 4.0f));
    for (int i = 0; i < trees; ++i) {
        const float z = -length / 2 + (i + 0.5f) * length / trees;
        for (float x : {-11.0f, 7.5f}) {
            const float jitter = float((i * 7 + int(x)) % 5) * 0.4f;
            a.Add(Tree(i + int(x)), {x + (x < 0 ? -jitter : jitter), 0, z});
        }
    }
    return a.Build();
}

}  // namespace content
