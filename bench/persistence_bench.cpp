// What a save and a load cost: SaveStats end to end (encode, temporary file, flush, rename,
// folder flush), the encoders alone, and the decoding of each file. The run controller and the
// menu save on the main thread, so these are frame-time costs. Medians over repetitions.
#include "support/EngineFixture.h"

#include <benchmark/benchmark.h>

#include "persistence/SaveSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

using namespace dv;

namespace {

struct LiveStats : StatsSource {
    StatsData CurrentStats() const override { return {1234, 56, 7, 879, 234.5f}; }
};

const PlayerData SIX_CHARACTERS{{"Runner", "Ava", "Milo", "Zoë", "Kai", "Nia"},
                                {true, false, true, false, false, true}};

void BM_SaveStatsEndToEnd(benchmark::State& state) {
    Log::SetQuiet(true);
    test::TempDir dir;
    Application::SetPersistentDataPath(dir.path());
    const LiveStats gm;
    for (auto _ : state) {
        if (!SaveSystem::SaveStats(gm)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    Log::SetQuiet(false);
}
BENCHMARK(BM_SaveStatsEndToEnd)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_EncodeStats(benchmark::State& state) {
    const StatsData stats{1234, 56, 7, 879, 234.5f};
    for (auto _ : state) benchmark::DoNotOptimize(stats.Encode());
}
BENCHMARK(BM_EncodeStats)->Unit(benchmark::kNanosecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_EncodePlayerSixCharacters(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SIX_CHARACTERS.Encode());
}
BENCHMARK(BM_EncodePlayerSixCharacters)->Unit(benchmark::kNanosecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_DecodeStats(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = StatsData{1234, 56, 7, 879, 234.5f}.Encode();
    for (auto _ : state) {
        RecordResult<StatsData> result = StatsData::Decode(bytes);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeStats)->Unit(benchmark::kNanosecond)->Repetitions(7)->ReportAggregatesOnly(true);

// The goal: under 5 microseconds.
void BM_DecodePlayerSixCharacters(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = SIX_CHARACTERS.Encode();
    for (auto _ : state) {
        RecordResult<PlayerData> result = PlayerData::Decode(bytes);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodePlayerSixCharacters)->Unit(benchmark::kNanosecond)->Repetitions(7)->ReportAggregatesOnly(true);

// Read from disk and decode, as LoadStats does when the file exists.
void BM_LoadStats(benchmark::State& state) {
    Log::SetQuiet(true);
    test::TempDir dir;
    Application::SetPersistentDataPath(dir.path());
    if (!SaveSystem::SaveStats(LiveStats{})) {
        state.SkipWithError("the save failed");
    }
    for (auto _ : state) benchmark::DoNotOptimize(SaveSystem::LoadStats());
    Log::SetQuiet(false);
}
BENCHMARK(BM_LoadStats)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
