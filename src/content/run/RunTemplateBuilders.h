#pragma once
// Pieces shared between the run scene's template files and the tutorial stretch, which is
// built of the same things.

#include "platform/engine/Math.h"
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
// An overhead gate the runner slides under (variant of PropModels::SlideHazard) on go: tag
// "SlideHazard", its model and its trigger.
void BuildSlideGate(dv::GameObject& go, int variant);
// A tall obstacle the runner changes lane for (variant of PropModels::BigHazard) on go: tag
// "BigHazard", its model and its trigger, centred on go along the track.
void BuildBigObstacle(dv::GameObject& go, int variant);
dv::Vector3 BigObstacleSize(int variant);
// An infected person standing at root, facing the runner; tag "Infected".
void BuildPerson(dv::GameObject& root, int kind);
// The roadside decoration of a segment of one theme (0 town, 1 rail yard, 2 country).
dv::Mesh SegmentSides(int theme, float length);

void BuildTrackTemplates(RunTemplates& t);
void BuildWorldTemplates(RunTemplates& t);
void BuildEffectTemplates(RunTemplates& t);
void BuildCharacterTemplates(RunTemplates& t);

}  // namespace content
