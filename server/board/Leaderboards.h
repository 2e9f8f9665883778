#pragma once
// Leaderboards: the boards of the title's statistics, kept in memory as ranking indexes and
// built from the store the first time a board is asked for. Every committed statistic change
// reaches them through Apply (from this server) or the store's change channel (from others),
// so a page is always answered from the index and never by sorting rows.
//
// Only the statistics the title defines get a board: a request for any other name is an empty
// board and costs nothing, so made-up names cannot fill the memory.
//
//   boards.Apply(player.seq, player.id, storedStatistics);
//   auto page = boards.Page("PlayerBestScore", 0, 25);   // keys with their positions

#include "server/board/RankIndex.h"
#include "server/store/Store.h"

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <vector>

namespace dv::server {

class Leaderboards {
public:
    struct Row {
        RankKey key;
        size_t position;
    };

    Leaderboards(Store& store, std::vector<std::string> statistics);

    bool IsStatistic(std::string_view name) const;
    // After a merge committed: the stored values of the player's statistics.
    void Apply(int64_t seq, std::string_view playerId, std::span<const Statistic> stored);
    void Forget(int64_t seq);
    void OnStoreChange(const StoreChange& change);

    std::vector<Row> Page(std::string_view statistic, size_t start, size_t count);
    std::optional<size_t> PositionOf(std::string_view statistic, int64_t seq);
    size_t Size(std::string_view statistic);

private:
    struct Board {
        std::shared_mutex mutex;
        RankIndex index;
        bool ready = false;
        // Counts the reloads asked for: a load that began before one is thrown away.
        uint64_t generation = 0;
        // Changes that arrive while the board is being loaded, applied once it is.
        std::vector<std::pair<bool, RankKey>> pending;  // (true: upsert, false: remove by seq)
        std::mutex buildMutex;
    };
    // The board, built if needed; null for a name that is not a statistic of the title.
    Board* Ready(std::string_view statistic);
    Board* Existing(std::string_view statistic);
    static RankKey KeyFor(int64_t seq, std::string_view playerId, const Statistic& s);

    Store& store_;
    std::vector<std::string> statistics_;
    std::mutex mapMutex_;
    std::map<std::string, std::unique_ptr<Board>, std::less<>> boards_;
};

}  // namespace dv::server
