#include "audio/SoundArray.h"

#include "platform/engine/Random.h"
#include "platform/engine/audio/AudioClip.h"
#include "run/GameManager.h"

void SoundArray::Start() {}

void SoundArray::Update() {}

std::shared_ptr<dv::AudioClip> SoundArray::PickClip() const {
    if (clips.empty()) return nullptr;
    return clips[static_cast<size_t>(dv::Random::Range(0, static_cast<int>(clips.size())))];
}

void SoundArray::StartNormalMusic() {}

dv::Routine SoundArray::SoundShuffle() { co_return; }
