// The store's cache keeps only rows that no invalidation overtook, and stays within its size.

#include "server/store/StoreCache.h"

#include <gtest/gtest.h>

#include <string>

namespace dv::server {
namespace {

TEST(StoreCacheTest, ARowReadBeforeAnInvalidationIsNotKept) {
    StoreCache<int64_t, std::string> cache(100);
    uint64_t stamp = cache.Stamp();
    cache.Put(1, "fresh", stamp);
    EXPECT_EQ(cache.Get(1), "fresh");

    // Read from the database, then renamed (and invalidated) before the read is put.
    stamp = cache.Stamp();
    cache.Erase(2);
    cache.Put(2, "stale", stamp);
    EXPECT_FALSE(cache.Get(2));

    stamp = cache.Stamp();
    cache.Clear();
    cache.Put(3, "stale", stamp);
    EXPECT_FALSE(cache.Get(3));
    EXPECT_FALSE(cache.Get(1));
}

TEST(StoreCacheTest, AFullCacheStartsOverInsteadOfGrowing) {
    StoreCache<int64_t, int> cache(32);
    for (int64_t k = 0; k < 10'000; ++k) cache.Put(k, static_cast<int>(k), cache.Stamp());
    int kept = 0;
    for (int64_t k = 0; k < 10'000; ++k) kept += cache.Get(k).has_value();
    EXPECT_GT(kept, 0);
    EXPECT_LE(kept, 32 + 16);  // each of the 16 shards holds capacity / 16 + 1
    EXPECT_EQ(cache.Get(9'999), 9'999);
}

}  // namespace
}  // namespace dv::server
