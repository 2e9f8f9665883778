// The audio device callback's cost: mixing one 1024-frame stereo buffer (23 ms of sound at
// 44.1 kHz) from voices resampled from the game's 22 050 Hz clips through the mixer chain.
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "support/EngineFixture.h"

#include <benchmark/benchmark.h>

using namespace dv;

namespace {

void BM_MixDeviceBuffer(benchmark::State& state) {
    Log::SetQuiet(true);
    test::TempDir dir;
    Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
    auto mixer = AudioMixer::CreateDefault();
    auto clip = AudioClip::FromSamples("loop", std::vector<float>(22050 * 2, 0.1f), 22050, 1);
    const int voices = static_cast<int>(state.range(0));
    for (int i = 0; i < voices; ++i) {
        auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->outputAudioMixerGroup = mixer->FindGroup(i % 2 ? "SFX" : "Music");
        s->Play();
    }
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        AudioSystem::Raw().Mix(out.data(), 1024, 2, 44100);
        benchmark::DoNotOptimize(out.data());
    }
    Log::SetQuiet(false);
}
BENCHMARK(BM_MixDeviceBuffer)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
