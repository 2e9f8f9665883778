#pragma once
// The templates of the run scene: track segments and their pieces, the three track blocks
// (Areas) with their lists, loose hazards, coin groups, people, roadside scenery, ground
// tiles, clouds, the contact effects and the selectable characters. Built in code; every
// copy is made by Instantiate from these.
//
// Track geometry, in a segment's own frame: the segment starts at z = 0 and runs `lenght`
// along +z; its right lane is at x = +RunTemplates::HALF_TRACK and its left lane at
// -HALF_TRACK, ground at y = 0. The Area that lays it out places it so that those lanes land
// on the world lanes x = 0 and x = -3.5.

#include "platform/engine/Prefab.h"

#include <string>
#include <vector>

namespace content {

struct AreaTemplate {
    std::string name;
    int numberOfSegments = 5;
    std::vector<dv::Prefab> availableSegments;
    std::vector<dv::Prefab> availableTransitions;
};

struct RunTemplates {
    static constexpr float HALF_TRACK = 1.75f;
    // Every Area lays out exactly this much track, so treelines of this length meet end to end.
    static constexpr int AREA_LENGTH = 150;

    // One list per piece kind; variant i sits at position i (the pools match on it).
    std::vector<dv::Prefab> ramps, longblocks, jumps, slides, bigblock, zombie, movingblock;
    std::vector<AreaTemplate> areas;

    std::vector<dv::Prefab> hazards;      // loose hazards of the lane spawner
    std::vector<dv::Prefab> coinsGroups;  // coin groups of the coin spawner
    std::vector<dv::Prefab> people;       // infected people of the people spawner
    std::vector<dv::Prefab> roadside;     // scenery beside the track
    std::vector<dv::Prefab> pathPieces;   // ground tiles under the lanes
    std::vector<dv::Prefab> clouds;       // UI clouds drifting over the sky

    // Contact effects the runner and the moving blocks spawn.
    dv::Prefab coinVFX, bigCoinVFX, infectedVFX, bloodVFX, spillBloodVFX, zombieSpillVFX, zombieBloodVFX;

    // The selectable characters; each template's name is the character's name.
    std::vector<dv::Prefab> characters;

    static RunTemplates Build();
};

}  // namespace content
