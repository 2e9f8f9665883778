// The track's templates: the seven kinds of piece with their variants, the segments that
// carry piece slots, and the three track blocks (town, rail yard, country).
#include "content/build/SceneBlocks.h"
#include "content/models/Palette.h"
#include "content/models/PropModels.h"
#include "content/run/RunTemplateBuilders.h"
#include "content/run/RunTemplates.h"

#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "run/RunSettings.h"
#include "track/InfectedPerson.h"
#include "track/MovingBlock.h"
#include "track/Piece.h"
#include "track/PieceSpawner.h"
#include "track/Segment.h"
#include "track/SlideHazard.h"

#include <cmath>

namespace content {

using dv::GameObject;
using dv::Prefab;
using dv::Vector3;

namespace {

constexpr float RAMP_LENGTH = 8.0f;
constexpr float H = PropModels::TRAIN_HEIGHT;

void MarkPiece(GameObject& root, PieceType type, int visualIndex) {
    auto* piece = root.AddComponent<Piece>();
    piece->type = type;
    piece->visualIndex = visualIndex;
}

// A block the runner can stand on: its top is ground, its sides and front are a hazard (the
// trigger stops short of the top so running along the roof touches nothing).
void RaisedBody(GameObject& root, float length, float width, const char* hazardTag, float zStart) {
    AddSolidBox(root, {0, H / 2, zStart + length / 2}, {width, H, length}, RUN_LAYER_GROUND);
    // The trigger stops well below the roof: a runner pushed up a ramp rides a little below
    // its surface, and must not brush the block's side as he reaches the top.
    constexpr float HAZARD_TOP = H - 0.8f;
    GameObject* hazard = Child("Sides", root);
    hazard->tag = hazardTag;
    AddTriggerBox(*hazard, {0, HAZARD_TOP / 2 + 0.05f, zStart + length / 2}, {width + 0.1f, HAZARD_TOP, length + 0.1f});
}

// A slope between the ground and the roof height over RAMP_LENGTH from zStart, as one tilted
// solid slab: rising along +z, or falling back to the ground.
void RampSlope(GameObject& root, float zStart, bool descending = false) {
    GameObject* slope = Child(descending ? "Slope down" : "Slope", root, {0, H / 2 - 0.1f, zStart + RAMP_LENGTH / 2});
    slope->layer = RUN_LAYER_GROUND;
    const float angle = glm::degrees(std::atan2(H, RAMP_LENGTH));
    slope->transform()->SetLocalEulerAngles({descending ? angle : -angle, 0, 0});
    auto* box = slope->AddComponent<dv::BoxCollider>();
    box->SetSize({2.8f, 0.2f, std::hypot(H, RAMP_LENGTH)});
    slope->tag = "RampBlock";
    // Moving blocks that drive into the ramp stop there.
    GameObject* stop = Child("RampStop", root);
    stop->tag = "RampBlock";
    AddTriggerBox(*stop, {0, 0.6f, descending ? zStart + RAMP_LENGTH - 1.0f : zStart + 1.0f}, {2.6f, 1.2f, 2.0f});
}

// A kinematic body on a piece that the runner stands on: moved by its segment, it carries
// the velocity of the scrolling world, so a ramp pushes the runner up instead of only
// pushing him out of itself step by step.
void Carries(GameObject& root) {
    auto* body = root.AddComponent<dv::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
}

Prefab RampPiece(int variant) {
    return Prefab("Ramp " + std::to_string(variant), [variant](GameObject& root) {
        MarkPiece(root, PieceType::ramp, variant);
        Carries(root);
        AddMesh(*Child("RampMesh", root, {0, 0, RAMP_LENGTH / 2}),
                Cached("ramp", [] { return PropModels::RampBlock(RAMP_LENGTH, H); }));
        RampSlope(root, 0.0f);
        const float length = variant == 0 ? 16.0f : 14.0f;
        GameObject* top = Child(variant == 0 ? "Train" : "Block", root);
        if (variant == 0) {
            top->tag = "Train";
            AddMesh(*Child("TrainMesh", *top, {0, 0, RAMP_LENGTH + length / 2}),
                    Cached("train16", [] { return PropModels::Train(0, 16.0f); }));
        } else {
            AddMesh(*Child("BlockMesh", *top, {0, 0, RAMP_LENGTH + length / 2}),
                    Cached("block14", [] { return PropModels::RaisedBlock(14.0f, H); }));
        }
        RaisedBody(*top, length, 2.8f, "Hazard", RAMP_LENGTH);
        if (variant == 1) {
            // The block has a way down at its far end as well.
            GameObject* down = Child("RampDownMesh", root, {0, 0, RAMP_LENGTH + length + RAMP_LENGTH / 2});
            down->transform()->SetLocalEulerAngles({0, 180, 0});
            AddMesh(*down, Cached("ramp", [] { return PropModels::RampBlock(RAMP_LENGTH, H); }));
            RampSlope(root, RAMP_LENGTH + length, true);
        }
        // Coins up the ramp and along the roof reward the climb.
        for (int i = 0; i < 6; ++i) {
            const float z = 2.0f + i * 3.0f;
            const float y = z < RAMP_LENGTH ? z * H / RAMP_LENGTH : H;
            Instantiate(CoinTemplate(), {0, 0, 0}, dv::QuaternionIdentity(), root.transform())
                ->transform()
                ->SetLocalPosition({0, y, z});
        }
    });
}

Prefab LongBlockPiece(int variant) {
    return Prefab("Long block " + std::to_string(variant), [variant](GameObject& root) {
        MarkPiece(root, PieceType::longblock, variant);
        root.tag = "Train";
        Carries(root);
        constexpr float LENGTH = 20.0f;
        AddMesh(*Child("TrainMesh", root, {0, 0, LENGTH / 2}),
                Cached("long" + std::to_string(variant), [variant] { return PropModels::Train(variant, LENGTH); }));
        RaisedBody(root, LENGTH, 2.8f, "Hazard", 0.0f);
    });
}

Prefab JumpPiece(int variant) {
    return Prefab("Jump " + std::to_string(variant), [variant](GameObject& root) {
        MarkPiece(root, PieceType::jump, variant);
        BuildLowHazard(*Child("Obstacle", root), variant);
        // A coin arc over the obstacle shows where to jump.
        for (int i = 0; i < 5; ++i) {
            const float z = -4.0f + 2.0f * i;
            const float y = 2.2f * (1.0f - (z * z) / 18.0f);
            Instantiate(CoinTemplate(), {0, 0, 0}, dv::QuaternionIdentity(), root.transform())
                ->transform()
                ->SetLocalPosition({0, std::max(0.0f, y), z});
        }
    });
}

Prefab SlidePiece(int variant) {
    return Prefab("Slide " + std::to_string(variant), [variant](GameObject& root) {
        MarkPiece(root, PieceType::slide, variant);
        BuildSlideGate(*Child("Gate", root), variant);
    });
}

Prefab BigBlockPiece(int variant) {
    return Prefab("Big block " + std::to_string(variant), [variant](GameObject& root) {
        MarkPiece(root, PieceType::bigblock, variant);
        // No BigHazzard here: a pooled copy wakes at the origin before its slot places it,
        // and the keep-clear rule would push it to a wrong offset inside its piece for good.
        BuildBigObstacle(*Child("Big", root), variant);
    });
}

Prefab ZombiePiece(int variant) {
    return Prefab("Person " + std::to_string(variant), [variant](GameObject& root) {
        MarkPiece(root, PieceType::zombie, variant);
        BuildPerson(root, variant);
    });
}

Prefab MovingBlockPiece(int variant) {
    return Prefab("Car " + std::to_string(variant), [variant](GameObject& root) {
        MarkPiece(root, PieceType::movingblock, variant);
        root.tag = "Hazard";
        auto* body = root.AddComponent<dv::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        AddTriggerBox(root, {0, 0.9f, 0}, {2.3f, 1.8f, 4.2f});
        root.AddComponent<MovingBlock>();
        // The car itself is a child so that MovingBlock's enable/disable of its children
        // shows and hides the body with it.
        GameObject* shell = Child("Body", root);
        AddMesh(*shell,
                Cached("car" + std::to_string(variant), [variant] { return PropModels::MovingBlock(variant); }));
    });
}

// A piece slot of a segment: a lane (right: true) and a distance along the segment.
struct Slot {
    PieceType type;
    bool right;
    float z;
};

// A segment: roadside decoration by theme, and its piece slots.
Prefab SegmentTemplate(const std::string& name, int length, const std::vector<Slot>& slots, int theme) {
    return Prefab(name, [=](GameObject& root) {
        auto* segment = root.AddComponent<Segment>();
        segment->lenght = length;
        segment->beginY1 = segment->beginY2 = segment->endY1 = segment->endY2 = 0;
        AddMesh(*Child("Sides", root), Cached("sides" + std::to_string(theme) + ":" + std::to_string(length),
                                              [=] { return SegmentSides(theme, float(length)); }));
        for (size_t i = 0; i < slots.size(); ++i) {
            const Slot& s = slots[i];
            GameObject* slot = Child("Slot " + std::to_string(i), root,
                                     {s.right ? RunTemplates::HALF_TRACK : -RunTemplates::HALF_TRACK, 0, s.z});
            slot->AddComponent<PieceSpawner>()->type = s.type;
        }
    });
}

}  // namespace

void BuildSlideGate(GameObject& go, int variant) {
    go.tag = "SlideHazard";
    go.AddComponent<SlideHazard>();
    AddMesh(go, Cached("slide" + std::to_string(variant), [variant] { return PropModels::SlideHazard(variant); }));
    AddTriggerBox(go, {0, PropModels::SLIDE_CLEARANCE + 0.6f, 0}, {2.6f, 1.2f, 0.4f});
}

void BuildBigObstacle(GameObject& go, int variant) {
    go.tag = "BigHazard";
    AddMesh(go, Cached("big" + std::to_string(variant), [variant] { return PropModels::BigHazard(variant); }));
    AddTriggerBox(go, {0, BigObstacleSize(variant).y / 2, 0}, BigObstacleSize(variant));
}

dv::Vector3 BigObstacleSize(int variant) {
    return variant == 0 ? Vector3(2.7f, 2.8f, 7.0f) : Vector3(2.6f, 2.6f, 0.9f);
}

void BuildTrackTemplates(RunTemplates& t) {
    for (int i = 0; i < 2; ++i) {
        t.ramps.push_back(RampPiece(i));
        t.longblocks.push_back(LongBlockPiece(i));
        t.slides.push_back(SlidePiece(i));
        t.bigblock.push_back(BigBlockPiece(i));
        t.movingblock.push_back(MovingBlockPiece(i));
    }
    for (int i = 0; i < PropModels::HAZARD_VARIANTS; ++i) t.jumps.push_back(JumpPiece(i));
    for (int i = 0; i < PEOPLE_KINDS; ++i) t.zombie.push_back(ZombiePiece(i));

    using P = PieceType;
    constexpr int TOWN = 0, YARD = 1, COUNTRY = 2;
    // Every block opens with a gate: a stretch with people in both lanes and nothing to avoid,
    // so the run starts gently and each new block gives a breath before its obstacles.
    // Town: a gate of 60, then three stretches of 30.
    AreaTemplate town{"Town", 4, {}, {}};
    town.availableTransitions = {
        SegmentTemplate("Town gate", 60, {{P::zombie, true, 22}, {P::zombie, false, 38}, {P::zombie, true, 52}}, TOWN)};
    town.availableSegments = {
        SegmentTemplate("Town jump and slide", 30, {{P::jump, true, 10}, {P::slide, false, 20}}, TOWN),
        SegmentTemplate("Town bus", 30, {{P::bigblock, false, 10}, {P::zombie, true, 18}}, TOWN),
        SegmentTemplate("Town ramp", 30, {{P::ramp, true, 2}, {P::zombie, false, 14}}, TOWN),
        SegmentTemplate("Town traffic", 30, {{P::slide, true, 8}, {P::movingblock, false, 24}}, TOWN),
    };
    // Rail yard: three stretches of 50 with trains.
    AreaTemplate yard{"Rail yard", 3, {}, {}};
    yard.availableTransitions = {
        SegmentTemplate("Yard gate", 50, {{P::zombie, true, 22}, {P::zombie, false, 34}, {P::zombie, true, 46}}, YARD)};
    yard.availableSegments = {
        SegmentTemplate("Yard climb", 50, {{P::ramp, true, 4}, {P::longblock, false, 20}, {P::zombie, false, 44}},
                        YARD),
        SegmentTemplate("Yard switch", 50, {{P::longblock, true, 6}, {P::ramp, false, 8}, {P::movingblock, true, 42}},
                        YARD),
    };
    // Country: a gate of 50, then four short stretches of 25.
    AreaTemplate country{"Country", 5, {}, {}};
    country.availableTransitions = {
        SegmentTemplate("Field gate", 50, {{P::zombie, false, 22}, {P::zombie, true, 38}}, COUNTRY)};
    country.availableSegments = {
        SegmentTemplate("Field hurdles", 25, {{P::jump, false, 8}, {P::zombie, true, 16}}, COUNTRY),
        SegmentTemplate("Field gates", 25, {{P::slide, true, 12}, {P::bigblock, false, 12}}, COUNTRY),
        SegmentTemplate("Field walkers", 25, {{P::zombie, false, 6}, {P::jump, true, 18}}, COUNTRY),
    };
    t.areas = {town, yard, country};
}

}  // namespace content
