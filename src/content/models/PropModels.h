#pragma once
// The meshes of everything on and beside the track, built in code. Every model stands on
// y = 0, is centred on x = 0 and z = 0 (unless it says otherwise), and faces the runner,
// who looks along +z while the world scrolls towards -z. One lane is LANE_WIDTH wide.
//
//   dv::Mesh coin = content::PropModels::Coin();
//   dv::Mesh train = content::PropModels::Train(0);   // variant 0 or 1

#include "platform/render/Mesh.h"

namespace content {

class PropModels {
public:
    static constexpr float LANE_WIDTH = 3.5f;
    // A low obstacle the runner clears by jumping.
    static constexpr float LOW_HEIGHT = 1.0f;
    // The underside of an obstacle the runner slides under.
    static constexpr float SLIDE_CLEARANCE = 1.1f;

    // Pickups: a coin spins about y, so its face looks along z.
    static dv::Mesh Coin();
    static dv::Mesh BigCoin();

    // Low hazards ("Hazard"): 0 a striped barrier, 1 a stack of crates, 2 a row of cones.
    static constexpr int HAZARD_VARIANTS = 3;
    static dv::Mesh Hazard(int variant);
    // Tall hazards the runner must change lane for ("BigHazard"): 0 a bus, 1 a wall of crates.
    static constexpr int BIG_HAZARD_VARIANTS = 2;
    static dv::Mesh BigHazard(int variant);
    // Overhead gates the runner slides under ("SlideHazard"): 0 a striped bar, 1 a sign board.
    static constexpr int SLIDE_HAZARD_VARIANTS = 2;
    static dv::Mesh SlideHazard(int variant);
    // A car that drives at the runner; its front is at -z (towards him).
    static constexpr int MOVING_BLOCK_VARIANTS = 2;
    static dv::Mesh MovingBlock(int variant);
    // A train carriage of the given length along z, roof at TRAIN_HEIGHT.
    static constexpr float TRAIN_HEIGHT = 3.0f;
    static constexpr int TRAIN_VARIANTS = 2;
    static dv::Mesh Train(int variant, float length = 12.0f);
    // A ramp that rises from 0 at -z to height at +z, for running up onto trains and blocks.
    static dv::Mesh RampBlock(float length, float height);

    // Track surface: one lane-wide slab of road (top at y = 0) of the given length.
    static dv::Mesh RoadSlab(float length, float height = 0.4f);
    // A raised block the lane runs over (top at height).
    static dv::Mesh RaisedBlock(float length, float height);

    // Scenery
    static constexpr int TREE_VARIANTS = 3;
    static dv::Mesh Tree(int variant);
    static dv::Mesh Rock();
    static constexpr int HOUSE_VARIANTS = 2;
    static dv::Mesh House(int variant);
    static dv::Mesh Cloud(int variant);
    // A ground tile of grass width x length, top at y = 0.
    static dv::Mesh GroundTile(float width, float length);
    // The tree rows along both sides of the track, length along z.
    static dv::Mesh Treeline(float length);
};

}  // namespace content
