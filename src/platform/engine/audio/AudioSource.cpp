#include "platform/engine/audio/AudioSource.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSystem.h"

#include <atomic>

namespace dv {
namespace {

uint64_t NextOwnerId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

}  // namespace

AudioSource::AudioSource() : ownerId_(NextOwnerId()) {}

AudioSource::~AudioSource() { AudioSystem::Raw().Forget(ownerId_); }

static bool CanPlay(const AudioSource& s) {
    return s.enabled() && s.gameObject() && s.gameObject()->activeInHierarchy() && !s.destroyRequested();
}

void AudioSource::Play() {
    if (!CanPlay(*this)) return;
    if (!clip) {
        Log::Warning("audio source on '{}' has no clip to play", name());
        return;
    }
    AudioSystem::Get().Start(*this, clip, false, 1.0f);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!CanPlay(*this)) return;
    if (!oneShot) {
        Log::Warning("audio source on '{}': PlayOneShot was given no clip", name());
        return;
    }
    AudioSystem::Get().Start(*this, std::move(oneShot), true, volumeScale);
}

void AudioSource::Stop() { AudioSystem::Raw().StopAll(ownerId_); }

bool AudioSource::isPlaying() const { return AudioSystem::Raw().IsPlaying(ownerId_); }

float AudioSource::time() const { return AudioSystem::Raw().MainTime(ownerId_); }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { AudioSystem::Raw().Forget(ownerId_); }

void AudioSource::OnDestroy() { AudioSystem::Raw().Forget(ownerId_); }

}  // namespace dv
