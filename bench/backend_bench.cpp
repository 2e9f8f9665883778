// The leaderboard's ranking index: a page and a player's position at 100,000 and 1,000,000
// players. The time must not grow with the board (O(log n + page)).

#include "server/board/RankIndex.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>

namespace {

dv::server::RankIndex& Board(int64_t players) {
    static std::map<int64_t, dv::server::RankIndex> boards;
    auto [it, fresh] = boards.try_emplace(players);
    if (fresh) {
        std::mt19937_64 rng(1);
        std::vector<dv::server::RankKey> keys;
        keys.reserve(static_cast<size_t>(players));
        for (int64_t i = 0; i < players; ++i)
            keys.push_back(
                {static_cast<int32_t>(rng() % 2'000'000), static_cast<int64_t>(rng() % 1'000'000'000), rng(), i});
        it->second.Load(std::move(keys));
    }
    return it->second;
}

void BM_Page(benchmark::State& state) {
    auto& board = Board(state.range(0));
    std::mt19937_64 rng(2);
    for (auto _ : state) benchmark::DoNotOptimize(board.Range(rng() % board.Size(), 25));
}
BENCHMARK(BM_Page)->Arg(100'000)->Arg(1'000'000);

void BM_PositionOf(benchmark::State& state) {
    auto& board = Board(state.range(0));
    std::mt19937_64 rng(3);
    for (auto _ : state) benchmark::DoNotOptimize(board.PositionOf(static_cast<int64_t>(rng() % board.Size())));
}
BENCHMARK(BM_PositionOf)->Arg(100'000)->Arg(1'000'000);

void BM_Upsert(benchmark::State& state) {
    auto& board = Board(state.range(0));
    std::mt19937_64 rng(4);
    int32_t bump = 2'000'000;
    for (auto _ : state) {
        const auto seq = static_cast<int64_t>(rng() % board.Size());
        auto key = *board.Find(seq);
        key.value = ++bump;
        board.Upsert(key);
    }
}
BENCHMARK(BM_Upsert)->Arg(100'000)->Arg(1'000'000);

}  // namespace

BENCHMARK_MAIN();
