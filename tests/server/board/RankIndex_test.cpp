// The ranking index against a plain sorted list: positions, pages and player lookups after any
// mix of inserts, raises, removals and loads, across many block splits and merges.

#include "server/board/RankIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace dv::server {
namespace {

std::vector<RankKey> Sorted(const std::map<int64_t, RankKey>& byPlayer) {
    std::vector<RankKey> v;
    for (const auto& [seq, k] : byPlayer) v.push_back(k);
    std::sort(v.begin(), v.end(), RankKey::Before);
    return v;
}

void ExpectSame(const RankIndex& index, const std::map<int64_t, RankKey>& model, std::mt19937& rng) {
    const std::vector<RankKey> want = Sorted(model);
    ASSERT_EQ(index.Size(), want.size());
    const std::vector<RankKey> all = index.Range(0, want.size() + 5);
    ASSERT_EQ(all.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(all[i].seq, want[i].seq) << i;
    for (int probe = 0; probe < 50 && !want.empty(); ++probe) {
        const size_t at = rng() % want.size();
        ASSERT_EQ(index.PositionOf(want[at].seq), at);
        const auto page = index.Range(at, 25);
        ASSERT_EQ(page.size(), std::min<size_t>(25, want.size() - at));
        ASSERT_EQ(page.front().seq, want[at].seq);
    }
}

TEST(RankIndexTest, MatchesASortedListUnderRandomChanges) {
    std::mt19937 rng(42);
    RankIndex index;
    std::map<int64_t, RankKey> model;
    auto randomKey = [&](int64_t seq) {
        RankKey k;
        k.value = static_cast<int32_t>(rng() % 300);  // plenty of ties
        k.reachedUs = static_cast<int64_t>(rng() % 50);
        k.idNumber = (static_cast<uint64_t>(rng()) << 32) | rng();
        k.seq = seq;
        return k;
    };
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 3000; ++i) {
            const int64_t seq = static_cast<int64_t>(rng() % 2500);
            const int op = static_cast<int>(rng() % 10);
            if (op < 6) {
                RankKey k = randomKey(seq);
                if (auto it = model.find(seq); it != model.end()) k.idNumber = it->second.idNumber;
                index.Upsert(k);
                auto it = model.find(seq);
                if (it == model.end() || RankKey::Before(k, it->second)) model[seq] = k;
            } else if (op < 8) {
                index.Remove(seq);
                model.erase(seq);
            } else {
                RankKey k = randomKey(seq);
                index.Set(k);
                model[seq] = k;
            }
        }
        ExpectSame(index, model, rng);
    }
    // Emptying the board entirely, then loading it whole.
    for (const auto& [seq, k] : std::map<int64_t, RankKey>(model)) index.Remove(seq);
    model.clear();
    ExpectSame(index, model, rng);
    std::vector<RankKey> bulk;
    for (int64_t seq = 0; seq < 5000; ++seq) {
        bulk.push_back(randomKey(seq));
        model[seq] = bulk.back();
    }
    index.Load(bulk);
    ExpectSame(index, model, rng);
    EXPECT_FALSE(index.PositionOf(99999));
    EXPECT_TRUE(index.Range(5000, 10).empty());
}

TEST(RankIndexTest, UpsertNeverLowersAnEntry) {
    RankIndex index;
    index.Upsert({.value = 50, .reachedUs = 10, .idNumber = 1, .seq = 1});
    index.Upsert({.value = 40, .reachedUs = 20, .idNumber = 1, .seq = 1});  // lower: ignored
    index.Upsert({.value = 50, .reachedUs = 30, .idNumber = 1, .seq = 1});  // same value reached later: ignored
    EXPECT_EQ(index.Find(1)->value, 50);
    EXPECT_EQ(index.Find(1)->reachedUs, 10);
    index.Upsert({.value = 60, .reachedUs = 40, .idNumber = 1, .seq = 1});
    EXPECT_EQ(index.Find(1)->value, 60);
    EXPECT_EQ(index.Size(), 1u);
}

}  // namespace
}  // namespace dv::server
