#pragma once
// StoreCache: a bounded map of rows a store has read, shared by the request threads, for a
// store whose database answers over a socket: a hit saves a round trip. It is split into shards
// so the threads rarely wait for each other; a full shard starts over empty, and the database
// answers the misses.
//
// A row read from the database may be outdated by a change made while it was being read. So a
// reader takes a Stamp() before it asks the database and Put() keeps the row only if nothing was
// invalidated since:
//
//   const auto stamp = cache.Stamp();
//   auto row = ReadFromDatabase(key);
//   cache.Put(key, row, stamp);   // dropped when Erase or Clear ran in between

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace dv::server {

template <class Key, class Value, class Hash = std::hash<Key>>
class StoreCache {
public:
    explicit StoreCache(size_t capacity) : perShard_(capacity / SHARDS + 1) {}

    uint64_t Stamp() const { return invalidations_.load(std::memory_order_acquire); }

    std::optional<Value> Get(const Key& key) {
        Shard& s = ShardOf(key);
        std::lock_guard lock(s.mutex);
        auto it = s.rows.find(key);
        if (it == s.rows.end()) return std::nullopt;
        return it->second;
    }

    void Put(const Key& key, Value value, uint64_t stamp) {
        Shard& s = ShardOf(key);
        std::lock_guard lock(s.mutex);
        // Checked under the shard's lock, which Erase and Clear take after counting: a row read
        // before an invalidation cannot slip in after it.
        if (invalidations_.load(std::memory_order_acquire) != stamp) return;
        if (s.rows.size() >= perShard_) s.rows.clear();
        s.rows.insert_or_assign(key, std::move(value));
    }

    void Erase(const Key& key) {
        invalidations_.fetch_add(1, std::memory_order_acq_rel);
        Shard& s = ShardOf(key);
        std::lock_guard lock(s.mutex);
        s.rows.erase(key);
    }

    void Clear() {
        invalidations_.fetch_add(1, std::memory_order_acq_rel);
        for (Shard& s : shards_) {
            std::lock_guard lock(s.mutex);
            s.rows.clear();
        }
    }

private:
    static constexpr size_t SHARDS = 16;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<Key, Value, Hash> rows;
    };
    Shard& ShardOf(const Key& key) { return shards_[Hash{}(key) % SHARDS]; }

    const size_t perShard_;
    std::atomic<uint64_t> invalidations_{0};
    std::array<Shard, SHARDS> shards_;
};

}  // namespace dv::server
