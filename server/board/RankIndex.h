#pragma once
// RankIndex: one statistic's board in memory, ordered by value (highest first), then by the
// time the value was reached (earliest first), then by player id, with positions counted: the
// entry at a position and the position of a player are both found in O(log n), a page of k
// entries in O(log n + k). No request ever sorts the board.
//
// The entries sit in sorted blocks of a few hundred; a Fenwick tree over the block sizes turns
// a position into a block and a block into a position. A map from player to entry makes updates
// idempotent: Upsert keeps the better of the stored and the given entry, so updates that reach
// the index out of order still leave each player's best value, as the database holds it.
//
// Not thread-safe by itself (Leaderboard wraps it in a lock).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dv::server {

struct RankKey {
    int32_t value = 0;
    int64_t reachedUs = 0;
    uint64_t idNumber = 0;  // the public player id read as a number
    int64_t seq = 0;        // the player's internal key

    // True when a ranks above b.
    static bool Before(const RankKey& a, const RankKey& b) {
        if (a.value != b.value) return a.value > b.value;
        if (a.reachedUs != b.reachedUs) return a.reachedUs < b.reachedUs;
        if (a.idNumber != b.idNumber) return a.idNumber < b.idNumber;
        return a.seq < b.seq;  // only decides between ids that are not numbers (imported ones)
    }
};

class RankIndex {
public:
    static constexpr size_t BLOCK = 512;

    // Keeps the better of the player's current entry and `key`.
    void Upsert(const RankKey& key);
    // Replaces the player's entry whatever it was.
    void Set(const RankKey& key);
    void Remove(int64_t seq);
    // Replaces everything (the keys need not be sorted; one key per player).
    void Load(std::vector<RankKey> keys);

    size_t Size() const { return size_; }
    std::optional<RankKey> Find(int64_t seq) const;
    // 0-based position of the player, or nothing when the player is not on the board.
    std::optional<size_t> PositionOf(int64_t seq) const;
    // Up to `count` entries from position `start` on.
    std::vector<RankKey> Range(size_t start, size_t count) const;

private:
    void Insert(const RankKey& key);
    void Erase(const RankKey& key);
    size_t BlockFor(const RankKey& key) const;
    size_t Prefix(size_t block) const;  // entries in blocks before `block`
    void Rebuild();                     // block bounds and the Fenwick tree after a split or merge
    void AddToTree(size_t block, int64_t delta);

    std::vector<std::vector<RankKey>> blocks_;
    std::vector<int64_t> tree_;  // Fenwick tree of block sizes, 1-based
    std::unordered_map<int64_t, RankKey> bySeq_;
    size_t size_ = 0;
};

}  // namespace dv::server
