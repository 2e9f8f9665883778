#pragma once
// The run controller as the save system sees it: where the five saved statistics come from,
// and which controller is the live one. `GameManager` derives from this and answers
// CurrentStats() from its fields. Constructing a source makes it the live one (the newest wins,
// as for `GameManager.instance`); destroying the live one empties the slot, so the save system
// never reaches a dead controller.
//
//   class GameManager : public Component, public StatsSource {
//       StatsData CurrentStats() const override { return {coinsCollected, totalInfectedCollected, ...}; }
//   };
//   if (StatsSource* live = StatsSource::Live()) SaveSystem::SaveStats(*live);

#include "persistence/LiveSlot.h"
#include "persistence/StatsData.h"

namespace dv {

class StatsSource : public LiveSlot<StatsSource> {
public:
    virtual ~StatsSource() = default;
    virtual StatsData CurrentStats() const = 0;
};

}  // namespace dv
