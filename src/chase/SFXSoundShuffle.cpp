#include "chase/SFXSoundShuffle.h"

#include "platform/engine/Random.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"

dv::Ref<SFXSoundShuffle> SFXSoundShuffle::instance;

void SFXSoundShuffle::Awake() { instance = this; }

void SFXSoundShuffle::StartNormalMusic() {
    if (!source) return;
    source->Stop();
    if (clipsZombie.empty()) return;  // a scene without zombie clips stays silent
    source->clip = clipsZombie[static_cast<size_t>(dv::Random::Range(0, static_cast<int>(clipsZombie.size())))];
    source->Play();
}
