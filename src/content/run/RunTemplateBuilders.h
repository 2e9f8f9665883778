#pragma once
// Pieces shared between the run scene's template files (not for use outside content/run).

#include "platform/engine/Prefab.h"
#include "platform/render/Mesh.h"

namespace dv {
class GameObject;
}

namespace content {

struct RunTemplates;

// Kinds of infected people (each its own look).
inline constexpr int PEOPLE_KINDS = 3;

// A coin on the track: tag "Coin", hidden now and then when its group appears.
const dv::Prefab& CoinTemplate();
// A low hazard the runner jumps over (variant of PropModels::Hazard) on go: tag "Hazard",
// its model and its trigger.
void BuildLowHazard(dv::GameObject& go, int variant);
// An infected person standing at root, facing the runner; tag "Infected".
void BuildPerson(dv::GameObject& root, int kind);
// The roadside decoration of a segment of one theme (0 town, 1 rail yard, 2 country).
dv::Mesh SegmentSides(int theme, float length);

void BuildTrackTemplates(RunTemplates& t);
void BuildWorldTemplates(RunTemplates& t);
void BuildEffectTemplates(RunTemplates& t);
void BuildCharacterTemplates(RunTemplates& t);

}  // namespace content
