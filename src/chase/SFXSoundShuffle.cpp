#include "chase/SFXSoundShuffle.h"

#include "platform/engine/ClassStatics.h"
#include "platform/engine/Random.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"

dv::Ref<SFXSoundShuffle> SFXSoundShuffle::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics sFXSoundShuffleStatics([] { SFXSoundShuffle::instance = nullptr; });
}  // namespace

void SFXSoundShuffle::Awake() { instance = this; }

void SFXSoundShuffle::StartNormalMusic() {
    if (!source) return;
    source->Stop();
    if (clipsZombie.empty()) return;  // a scene without zombie clips stays silent
    source->clip = clipsZombie[static_cast<size_t>(dv::Random::Range(0, static_cast<int>(clipsZombie.size())))];
    source->Play();
}
