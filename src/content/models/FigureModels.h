#pragma once
// Jointed low-poly people: the runners, the zombies of the horde and the infected people on
// the track. A figure is six parts so that a pose can swing limbs about their joints; each
// part's mesh has its origin at its joint (hips for the legs, shoulders for the arms, the
// waist for the torso, the neck for the head) and hangs or rises from there. The figure
// stands on y = 0 and looks along +z.
//
//   content::FigureMeshes parts = content::FigureModels::Build(content::FigureModels::Runner(1));
//   // place parts.legLeft at {-parts.hipX, parts.hipHeight, 0} under the figure's root, ...

#include "platform/render/Mesh.h"

#include <string>

namespace content {

enum class HairStyle { SHORT, LONG, SPIKY, BALD, CAP };

struct FigureLook {
    std::string name;
    dv::Color skin;
    dv::Color shirt;
    dv::Color pants;
    dv::Color hair;
    dv::Color shoes;
    HairStyle hairStyle = HairStyle::SHORT;
    float height = 1.75f;  // top of the head
    float bulk = 1.0f;     // widens the torso and limbs
    bool hunched = false;  // zombies lean forward
};

struct FigureMeshes {
    dv::Mesh torso, head, armLeft, armRight, legLeft, legRight;
    float hipHeight = 0;       // hip joints above the feet
    float hipX = 0;            // hip joints' distance from the middle
    float shoulderHeight = 0;  // shoulder joints above the waist (the torso's origin)
    float shoulderX = 0;
    float neckHeight = 0;  // the neck above the waist
};

class FigureModels {
public:
    static constexpr int RUNNER_COUNT = 4;
    // The selectable characters, in carousel order; runner 0 is the one a new player has.
    static FigureLook Runner(int index);
    static constexpr int INFECTED_KINDS = 3;
    static FigureLook Infected(int kind);
    static constexpr int ZOMBIE_KINDS = 3;
    static FigureLook Zombie(int kind);

    static FigureMeshes Build(const FigureLook& look);
    // All six parts merged in the standing pose (for portraits and far-away copies).
    static dv::Mesh Standing(const FigureLook& look);
};

}  // namespace content
