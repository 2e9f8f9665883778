#include "server/board/Leaderboards.h"

#include "server/core/Log.h"

#include <algorithm>

namespace dv::server {

Leaderboards::Leaderboards(Store& store, std::vector<std::string> statistics)
    : store_(store), statistics_(std::move(statistics)) {}

bool Leaderboards::IsStatistic(std::string_view name) const {
    return std::find(statistics_.begin(), statistics_.end(), name) != statistics_.end();
}

RankKey Leaderboards::KeyFor(int64_t seq, std::string_view playerId, const Statistic& s) {
    RankKey k;
    k.value = s.value;
    k.reachedUs = s.reachedUs;
    k.seq = seq;
    if (!PlayerIdNumber(playerId, k.idNumber)) k.idNumber = UINT64_MAX;
    return k;
}

Leaderboards::Board* Leaderboards::Existing(std::string_view statistic) {
    std::lock_guard lock(mapMutex_);
    auto it = boards_.find(statistic);
    return it == boards_.end() ? nullptr : it->second.get();
}

Leaderboards::Board* Leaderboards::Ready(std::string_view statistic) {
    if (!IsStatistic(statistic)) return nullptr;
    Board* board;
    {
        std::lock_guard lock(mapMutex_);
        auto it = boards_.find(statistic);
        if (it == boards_.end()) it = boards_.emplace(std::string(statistic), std::make_unique<Board>()).first;
        board = it->second.get();
    }
    {
        std::shared_lock read(board->mutex);
        if (board->ready) return board;
    }
    // The first asker loads the board; others wait for it. Changes committed meanwhile queue up
    // in `pending` (the board exists before the load reads the rows, so none is missed).
    std::lock_guard build(board->buildMutex);
    for (;;) {
        uint64_t generation;
        {
            std::shared_lock read(board->mutex);
            if (board->ready) return board;
            generation = board->generation;
        }
        std::vector<BoardRow> rows = store_.LoadBoard(statistic);
        std::vector<RankKey> keys;
        keys.reserve(rows.size());
        for (const BoardRow& r : rows)
            keys.push_back(KeyFor(r.seq, r.playerId, Statistic{std::string(statistic), r.value, 0, r.reachedUs}));
        rows.clear();
        rows.shrink_to_fit();
        std::unique_lock write(board->mutex);
        // A reload asked for while these rows were read: they may predate changes never seen.
        if (board->generation != generation) continue;
        board->index.Load(std::move(keys));
        for (const auto& [upsert, key] : board->pending) {
            if (upsert)
                board->index.Upsert(key);
            else
                board->index.Remove(key.seq);
        }
        board->pending.clear();
        board->pending.shrink_to_fit();
        board->ready = true;
        log::Info("leaderboard {} loaded: {} players", statistic, board->index.Size());
        return board;
    }
}

void Leaderboards::Apply(int64_t seq, std::string_view playerId, std::span<const Statistic> stored) {
    for (const Statistic& s : stored) {
        Board* board = Existing(s.name);
        if (!board) continue;  // not loaded yet: its load will read this change from the store
        const RankKey key = KeyFor(seq, playerId, s);
        std::unique_lock write(board->mutex);
        if (board->ready)
            board->index.Upsert(key);
        else
            board->pending.emplace_back(true, key);
    }
}

void Leaderboards::Forget(int64_t seq) {
    std::vector<Board*> all;
    {
        std::lock_guard lock(mapMutex_);
        for (auto& [name, board] : boards_) all.push_back(board.get());
    }
    for (Board* board : all) {
        std::unique_lock write(board->mutex);
        if (board->ready) {
            board->index.Remove(seq);
        } else {
            RankKey key;
            key.seq = seq;
            board->pending.emplace_back(false, key);
        }
    }
}

void Leaderboards::OnStoreChange(const StoreChange& change) {
    if (change.kind == StoreChange::Kind::Resync) {
        std::vector<Board*> all;
        {
            std::lock_guard lock(mapMutex_);
            for (auto& [name, board] : boards_) all.push_back(board.get());
        }
        for (Board* board : all) {
            std::unique_lock write(board->mutex);
            board->ready = false;  // the next page loads it again
            ++board->generation;
            board->index.Load({});
            board->pending.clear();  // older than what the reload reads
        }
        return;
    }
    if (change.kind == StoreChange::Kind::PlayerDeleted) {
        Forget(change.playerSeq);
    } else {
        Apply(change.playerSeq, change.playerId, std::span<const Statistic>(&change.statistic, 1));
    }
}

std::vector<Leaderboards::Row> Leaderboards::Page(std::string_view statistic, size_t start, size_t count) {
    std::vector<Row> out;
    Board* board = Ready(statistic);
    if (!board) return out;
    std::shared_lock read(board->mutex);
    const std::vector<RankKey> keys = board->index.Range(start, count);
    out.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) out.push_back({keys[i], start + i});
    return out;
}

std::optional<size_t> Leaderboards::PositionOf(std::string_view statistic, int64_t seq) {
    Board* board = Ready(statistic);
    if (!board) return std::nullopt;
    std::shared_lock read(board->mutex);
    return board->index.PositionOf(seq);
}

size_t Leaderboards::Size(std::string_view statistic) {
    Board* board = Ready(statistic);
    if (!board) return 0;
    std::shared_lock read(board->mutex);
    return board->index.Size();
}

}  // namespace dv::server
