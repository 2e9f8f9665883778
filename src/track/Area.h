#pragma once
// Area: one block of track, carried by a treeline. When its object is activated it lays out
// `numberOfSegments` segments end to end along its own forward axis (the first ones are
// transitions); when deactivated it takes them down. Segments and pieces are pooled here:
// a copy is made only when no idle copy of the asked-for template exists.
//
// Each next segment is drawn among the first `count` templates of its list, where `count` is
// how many templates of the list start at the lane levels the previous segment ended on (a
// template's start levels are read once from a build of it that never wakes).
//
// A reused segment or piece comes back with all its coins. `zombie` pieces are never reused:
// each is destroyed when its slot is emptied. Taking down stops at what is placed, and does
// nothing while the Area itself is being destroyed (its copies go with it).
//
//   auto* area = dv::GameObject::Create("Area", treeline)->AddComponent<Area>();
//   area->availableTransitions = {enter};
//   area->availableSegments = {straight, hill};
//   area->ramps = {ramp0, ramp1};
//   area->gameObject()->SetActive(false);   // the treeline activates it

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"
#include "track/PieceType.h"

#include <cstdint>
#include <vector>

class Piece;
class Segment;

class Area : public dv::Component {
public:
    std::vector<dv::Prefab> ramps;
    std::vector<dv::Prefab> longblocks;
    std::vector<dv::Prefab> jumps;
    std::vector<dv::Prefab> slides;
    std::vector<dv::Prefab> bigblock;
    std::vector<dv::Prefab> zombie;
    std::vector<dv::Prefab> movingblock;
    std::vector<dv::Ref<Piece>> pieces;
    std::vector<dv::Prefab> availableSegments;
    std::vector<dv::Prefab> availableTransitions;
    std::vector<dv::Ref<Segment>> segments;
    std::int32_t numberOfSegments = 5;
    static constexpr std::int32_t INITIAL_TRANSITION_SEGMENTS = 1;
    std::int32_t amountOfActiveSegments = 0;
    std::int32_t currentSpawnZ = 0;
    std::int32_t y1 = 0;
    std::int32_t y2 = 0;

    void OnEnable() override;
    void OnDisable() override;

    void SpawnSegment();
    void SpawnTransition();
    Segment* GetSegment(std::int32_t id, bool transition);
    Piece* GetPiece(PieceType pt, std::int32_t visualIndex);
    void DeSpawnSegment();

    // The template list for a kind; null for `none` or an unknown value.
    const std::vector<dv::Prefab>* TemplatesFor(PieceType pt) const;
    // Takes a used `zombie` piece (and any copy that no longer exists) out of the pool.
    void DropPiece(const Piece* piece);

private:
    struct StartLevels {
        const dv::PrefabDef* def = nullptr;
        std::int32_t beginY1 = 0;
        std::int32_t beginY2 = 0;
        bool hasSegment = false;
    };
    void PlaceSegment(const std::vector<dv::Prefab>& list, bool transition);
    const StartLevels& LevelsOf(const dv::Prefab& segmentTemplate);

    std::vector<StartLevels> levels_;
};
