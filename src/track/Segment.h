#pragma once
// Segment: a prepared stretch of track of fixed length with slots (PieceSpawner) that each
// receive a piece of their kind. An Area places segments one after another and takes them
// down again; copies are pooled by the Area, so a segment is made once and shown many times.
// `beginY1`/`beginY2` and `endY1`/`endY2` are the two lanes' track levels at either end; the
// Area chains segments whose start continues the previous end.
//
//   dv::Prefab straight("Straight", [](dv::GameObject& root) {
//       auto* s = root.AddComponent<Segment>();
//       s->lenght = 40;
//       auto* slot = dv::GameObject::Create("Slot", root.transform());
//       slot->AddComponent<PieceSpawner>()->type = PieceType::ramp;
//   });

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "track/PooledCoins.h"

#include <cstdint>
#include <vector>

class Area;
class PieceSpawner;

class Segment : public dv::Component {
public:
    std::int32_t SegId = 0;
    bool transition = false;
    std::int32_t lenght = 0;
    std::int32_t beginY1 = 0;
    std::int32_t beginY2 = 0;
    std::int32_t endY1 = 0;
    std::int32_t endY2 = 0;
    std::vector<dv::Ref<PieceSpawner>> pieces;
    dv::Ref<Area> area;

    void Awake() override;

    // Activates the segment and fills every slot from `area`.
    void Spwan();
    // Deactivates the segment and empties every slot.
    void DeSpwan();

private:
    PooledCoins coins_;
};
