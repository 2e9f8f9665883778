#include "content/models/FigureModels.h"

#include "content/models/MeshAssembly.h"
#include "content/models/Palette.h"
#include "platform/render/MeshBuilder.h"

#include <vector>

namespace content {

namespace pal = palette;
using dv::Mesh;
using dv::MeshBuilder;
using dv::MeshPart;
using dv::Vector3;

namespace {

Mesh MergeParts(std::initializer_list<std::pair<Mesh, dv::Matrix4>> parts) {
    MeshAssembly a;
    for (const auto& [mesh, placement] : parts) a.Add(mesh, placement);
    return a.Build();
}

dv::Matrix4 At(Vector3 position, Vector3 euler = Vector3(0.0f), Vector3 scale = Vector3(1.0f)) {
    return MeshBuilder::Placement(position, euler, scale);
}

}  // namespace

// One look a row: the tables read better than one field a line.
// clang-format off
FigureLook FigureModels::Runner(int index) {
    switch (index % RUNNER_COUNT) {
    case 0: return {"Runner", pal::SKIN_LIGHT, pal::Rgb(40, 120, 230), pal::Rgb(50, 56, 80), pal::HAIR_BROWN,
                    pal::Rgb(240, 240, 240), HairStyle::SHORT, 1.75f, 1.0f, false};
    case 1: return {"Ava", pal::SKIN_TAN, pal::Rgb(236, 70, 120), pal::Rgb(60, 60, 70), pal::HAIR_RED,
                    pal::Rgb(250, 220, 60), HairStyle::LONG, 1.68f, 0.9f, false};
    case 2: return {"Bruno", pal::SKIN_DARK, pal::Rgb(250, 170, 40), pal::Rgb(70, 90, 60), pal::HAIR_BLACK,
                    pal::SHOE, HairStyle::CAP, 1.85f, 1.25f, false};
    default: return {"Mika", pal::SKIN_LIGHT, pal::Rgb(80, 200, 170), pal::Rgb(150, 90, 200), pal::HAIR_BLOND,
                     pal::Rgb(230, 80, 60), HairStyle::SPIKY, 1.62f, 0.85f, false};
    }
}

FigureLook FigureModels::Infected(int kind) {
    switch (kind % INFECTED_KINDS) {
    case 0: return {"Office worker", pal::INFECTED_SKIN, pal::Rgb(230, 230, 236), pal::Rgb(50, 50, 60), pal::HAIR_BLACK,
                    pal::SHOE, HairStyle::SHORT, 1.78f, 1.05f, false};
    case 1: return {"Jogger", pal::INFECTED_SKIN, pal::Rgb(250, 110, 40), pal::Rgb(40, 40, 48), pal::HAIR_BLOND,
                    pal::Rgb(240, 240, 240), HairStyle::LONG, 1.66f, 0.9f, false};
    default: return {"Tourist", pal::INFECTED_SKIN, pal::Rgb(90, 200, 230), pal::Rgb(210, 180, 130), pal::HAIR_BROWN,
                     pal::TRUNK, HairStyle::CAP, 1.72f, 1.2f, false};
    }
}
// clang-format on

FigureLook FigureModels::Zombie(int kind) {
    switch (kind % ZOMBIE_KINDS) {
        case 0:
            return {"Zombie",
                    pal::ZOMBIE_SKIN,
                    pal::ZOMBIE_CLOTH,
                    pal::Rgb(70, 70, 90),
                    pal::HAIR_BLACK,
                    pal::SHOE,
                    HairStyle::BALD,
                    1.8f,
                    1.1f,
                    true};
        case 1:
            return {"Zombie",
                    pal::ZOMBIE_SKIN,
                    pal::Rgb(150, 60, 60),
                    pal::Rgb(60, 60, 60),
                    pal::HAIR_BROWN,
                    pal::SHOE,
                    HairStyle::SPIKY,
                    1.7f,
                    0.95f,
                    true};
        default:
            return {"Zombie",
                    pal::ZOMBIE_SKIN,
                    pal::Rgb(90, 120, 150),
                    pal::Rgb(90, 80, 60),
                    pal::HAIR_BLOND,
                    pal::SHOE,
                    HairStyle::LONG,
                    1.75f,
                    1.2f,
                    true};
    }
}

FigureMeshes FigureModels::Build(const FigureLook& look) {
    FigureMeshes f;
    const float h = look.height;
    const float b = look.bulk;
    f.hipHeight = h * 0.47f;
    f.hipX = 0.14f * b;
    const float torsoHeight = h * 0.30f;
    f.shoulderHeight = torsoHeight * 0.9f;
    f.shoulderX = 0.26f * b + 0.06f;
    f.neckHeight = torsoHeight + 0.03f;
    const float headRadius = h * 0.075f;
    const float limb = 0.085f * b;

    // Torso from the waist up, with a belt; zombies lean it forward in their pose.
    f.torso = MergeParts({
        {MeshBuilder::Box({0.46f * b, torsoHeight, 0.26f * b}, look.shirt), At({0, torsoHeight / 2, 0})},
        {MeshBuilder::Box({0.48f * b, 0.1f, 0.28f * b}, look.pants), At({0, 0.03f, 0})},
    });

    // Head above the neck, with eyes looking along +z and the hair style on top.
    std::vector<std::pair<Mesh, dv::Matrix4>> head = {
        {MeshBuilder::Box({0.1f, 0.08f, 0.1f}, look.skin), At({0, 0.04f, 0})},
        {MeshBuilder::Icosphere(headRadius, 1, look.skin), At({0, 0.08f + headRadius, 0})},
        {MeshBuilder::Box({0.04f, 0.04f, 0.02f}, pal::Rgb(30, 30, 30)),
         At({-0.045f, 0.1f + headRadius, headRadius * 0.92f})},
        {MeshBuilder::Box({0.04f, 0.04f, 0.02f}, pal::Rgb(30, 30, 30)),
         At({0.045f, 0.1f + headRadius, headRadius * 0.92f})},
    };
    const float crown = 0.08f + headRadius * 1.6f;
    switch (look.hairStyle) {
        case HairStyle::SHORT:
            head.push_back({MeshBuilder::Box({headRadius * 2.1f, headRadius * 0.7f, headRadius * 2.1f}, look.hair),
                            At({0, crown, -0.01f})});
            break;
        case HairStyle::LONG:
            head.push_back({MeshBuilder::Box({headRadius * 2.2f, headRadius * 0.7f, headRadius * 2.2f}, look.hair),
                            At({0, crown, -0.01f})});
            head.push_back({MeshBuilder::Box({headRadius * 2.2f, headRadius * 2.2f, headRadius * 0.6f}, look.hair),
                            At({0, crown - headRadius, -headRadius * 0.9f})});
            break;
        case HairStyle::SPIKY:
            for (int i = -1; i <= 1; ++i)
                head.push_back({MeshBuilder::Cone(headRadius * 0.5f, headRadius * 1.1f, 5, look.hair),
                                At({i * headRadius * 0.6f, crown - headRadius * 0.3f, 0}, {0, 0, i * -18.0f})});
            break;
        case HairStyle::CAP:
            head.push_back(
                {MeshBuilder::Cylinder(headRadius * 1.05f, headRadius * 0.6f, 10, look.shirt), At({0, crown, 0})});
            head.push_back({MeshBuilder::Box({headRadius * 1.6f, 0.03f, headRadius * 1.2f}, look.shirt),
                            At({0, crown - headRadius * 0.25f, headRadius * 1.1f})});
            break;
        case HairStyle::BALD: break;
    }
    MeshAssembly headParts;
    for (auto& [mesh, placement] : head) headParts.Add(std::move(mesh), placement);
    f.head = headParts.Build();

    // Arms hang from the shoulder: sleeve, forearm, hand.
    const float armLength = h * 0.36f;
    auto arm = [&] {
        return MergeParts({
            {MeshBuilder::Box({limb * 1.3f, armLength * 0.45f, limb * 1.3f}, look.shirt),
             At({0, -armLength * 0.22f, 0})},
            {MeshBuilder::Box({limb, armLength * 0.45f, limb}, look.skin), At({0, -armLength * 0.67f, 0})},
            {MeshBuilder::Box({limb * 1.2f, armLength * 0.12f, limb * 1.2f}, look.skin),
             At({0, -armLength * 0.95f, 0})},
        });
    };
    f.armLeft = arm();
    f.armRight = arm();

    // Legs hang from the hip: trousers down to the shoe, the shoe pointing forward.
    const float legLength = f.hipHeight;
    auto leg = [&] {
        return MergeParts({
            {MeshBuilder::Box({limb * 1.5f, legLength * 0.9f, limb * 1.5f}, look.pants),
             At({0, -legLength * 0.45f, 0})},
            {MeshBuilder::Box({limb * 1.6f, legLength * 0.1f, limb * 2.6f}, look.shoes),
             At({0, -legLength * 0.95f, limb * 0.5f})},
        });
    };
    f.legLeft = leg();
    f.legRight = leg();
    return f;
}

Mesh FigureModels::Standing(const FigureLook& look) {
    const FigureMeshes f = Build(look);
    const float lean = look.hunched ? 18.0f : 0.0f;
    const MeshPart parts[] = {
        {&f.legLeft, At({-f.hipX, f.hipHeight, 0}), {}},
        {&f.legRight, At({f.hipX, f.hipHeight, 0}), {}},
        {&f.torso, At({0, f.hipHeight, 0}, {lean, 0, 0}), {}},
        {&f.head, At({0, f.hipHeight + f.neckHeight, look.hunched ? 0.12f : 0.0f}), {}},
        {&f.armLeft, At({-f.shoulderX, f.hipHeight + f.shoulderHeight, 0}, {look.hunched ? -80.0f : 0.0f, 0, 0}), {}},
        {&f.armRight, At({f.shoulderX, f.hipHeight + f.shoulderHeight, 0}, {look.hunched ? -80.0f : 0.0f, 0, 0}), {}},
    };
    return MeshBuilder::Merge(parts);
}

}  // namespace content
