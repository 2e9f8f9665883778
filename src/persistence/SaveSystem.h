#pragma once
// The two save files: the statistics ("/stats.tarnix", from the run controller) and the
// character unlock list ("/player.tarnix", from the menu), each one MS-NRBF stream in the
// persistent data folder. Class-level operations only; everything runs on the main thread.
//
// A load of a missing file first writes it from the live source and then reads it. A file the
// game refuses for any reason (it cannot be decoded or read, it is over the size limit, its root
// is another class) loads as nothing and is moved aside to "<name>.corrupt-<UTC time>" with an
// error line. A save looks at the file it replaces the same way first, so nothing the game could
// not read is ever overwritten: the player's only copy is kept. Saves replace the file
// atomically.
//
//   if (std::optional<StatsData> stats = SaveSystem::LoadStats()) coinsCollected = stats->coinsCollected;
//   if (!SaveSystem::SaveStats(*this)) { /* the error is in the log; the old file is intact */ }

#include <optional>
#include <string>

#include "persistence/PlayerData.h"
#include "persistence/PlayerSource.h"
#include "persistence/StatsData.h"
#include "persistence/StatsSource.h"

namespace dv {

class SaveSystem {
public:
    SaveSystem() = delete;

    static constexpr char STATS_FILE[] = "/stats.tarnix";
    static constexpr char PLAYER_FILE[] = "/player.tarnix";

    static std::string StatsPath();
    static std::string PlayerPath();

    // False (with an error line) when the file could not be replaced; the old file is then intact.
    [[nodiscard]] static bool SaveStats(const StatsSource& theGM);
    static std::optional<StatsData> LoadStats();
    // Both arrays take the length of the menu's character list; a flag the menu lacks is false.
    [[nodiscard]] static bool SavePlayer(const PlayerSource& menu);
    static std::optional<PlayerData> LoadPlayer();
};

}  // namespace dv
