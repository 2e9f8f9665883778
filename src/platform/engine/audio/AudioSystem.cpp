#include "platform/engine/audio/AudioSystem.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace dv {
namespace {

AudioSystem& Instance() {
    static AudioSystem system;
    return system;
}

// Runs every frame after the clock has advanced, so a clip played before a frame of dt
// seconds is dt seconds further on when that frame's Updates run.
void ProcessFrame() {
    if (!Engine::Exists()) return;
    AudioSystem& s = Instance();
    if (s.attachedEngine != Engine::Current().instanceId()) return;
    s.Tick(Engine::Current().unscaledDeltaTime());
}

}  // namespace

AudioSystem& AudioSystem::Raw() { return Instance(); }

AudioSystem& AudioSystem::Get() {
    AudioSystem& s = Instance();
    static const bool registered =
        (Input::AddFrameProcessor({.order = 1000, .process = ProcessFrame, .reset = nullptr}), true);
    (void)registered;
    if (Engine::Exists() && s.attachedEngine != Engine::Current().instanceId()) {
        {
            std::lock_guard lock(s.mutex);
            s.voices_.clear();
            s.sources_.clear();
        }
        s.attachedEngine = Engine::Current().instanceId();
        const uint64_t id = s.attachedEngine;
        Engine::Current().AddShutdownHook([id] {
            AudioSystem& self = Instance();
            if (self.attachedEngine != id) return;
            std::lock_guard lock(self.mutex);
            self.voices_.clear();
            self.sources_.clear();
            self.attachedEngine = 0;
        });
    }
    return s;
}

void AudioSystem::Start(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float scale) {
    std::lock_guard lock(mutex);
    sources_[source.voiceOwnerId()] = &source;
    if (!oneShot) {
        // Play restarts: the source's previous main sound ends here.
        for (AudioVoice& v : voices_)
            if (v.owner == source.voiceOwnerId() && !v.oneShot) v.done = true;
    }
    AudioVoice v;
    v.owner = source.voiceOwnerId();
    v.oneShot = oneShot;
    v.clip = std::move(clip);
    v.scale = std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f;
    voices_.push_back(std::move(v));
    SyncLocked();
}

void AudioSystem::StopAll(uint64_t owner) {
    std::lock_guard lock(mutex);
    DropLocked(owner);
}

void AudioSystem::Forget(uint64_t owner) {
    std::lock_guard lock(mutex);
    DropLocked(owner);
    sources_.erase(owner);
}

// The voices go at once, not at the next tick, so their clips can be let go of right after.
void AudioSystem::DropLocked(uint64_t owner) {
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [owner](const AudioVoice& v) { return v.owner == owner; }),
        voices_.end());
}

bool AudioSystem::IsPlaying(uint64_t owner) {
    std::lock_guard lock(mutex);
    return std::any_of(voices_.begin(), voices_.end(),
                       [owner](const AudioVoice& v) { return v.owner == owner && !v.done; });
}

float AudioSystem::MainTime(uint64_t owner) {
    std::lock_guard lock(mutex);
    for (const AudioVoice& v : voices_)
        if (v.owner == owner && !v.oneShot && !v.done) return static_cast<float>(v.frame / v.clip->frequency());
    return 0.0f;
}

int AudioSystem::PlayingCount() {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const AudioVoice& v) { return !v.done; }));
}

void AudioSystem::SyncLocked() {
    for (AudioVoice& v : voices_) {
        auto it = sources_.find(v.owner);
        if (it == sources_.end()) {
            v.done = true;
            continue;
        }
        const AudioSource& s = *it->second;
        v.volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f;
        v.mute = s.mute;
        v.loop = s.loop && !v.oneShot;
        v.group = s.outputAudioMixerGroup;
    }
}

void AudioSystem::Advance(AudioVoice& v, double seconds) {
    const double frames = v.clip->samples();
    v.frame += seconds * v.clip->frequency();
    if (v.frame < frames) return;
    // An empty clip cannot loop: it would never make a sound and never end.
    if (v.loop && frames > 0.0)
        v.frame = std::fmod(v.frame, frames);
    else
        v.done = true;
}

void AudioSystem::Tick(double seconds) {
    std::lock_guard lock(mutex);
    SyncLocked();
    if (!deviceActive)
        for (AudioVoice& v : voices_)
            if (!v.done) Advance(v, seconds);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const AudioVoice& v) { return v.done; }),
                  voices_.end());
}

void AudioSystem::Mix(float* out, int frames, int channels, int frequency) {
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    std::lock_guard lock(mutex);
    for (AudioVoice& v : voices_) {
        if (v.done) continue;
        const AudioClip& clip = *v.clip;
        const int clipFrames = clip.samples();
        const int clipChannels = clip.channels();
        const double step = static_cast<double>(clip.frequency()) / frequency;
        const float gain = v.mute ? 0.0f : v.volume * v.scale * (v.group ? v.group->effectiveGain() : 1.0f);
        const int16_t* data = clip.pcm().data();
        for (int i = 0; i < frames; ++i) {
            if (v.frame >= clipFrames) {
                if (v.loop && clipFrames > 0)
                    v.frame = std::fmod(v.frame, static_cast<double>(clipFrames));
                else {
                    v.done = true;
                    break;
                }
            }
            if (gain > 0.0f) {
                const int at = static_cast<int>(v.frame);
                const float t = static_cast<float>(v.frame - at);
                int next = at + 1;
                if (next >= clipFrames) next = v.loop ? 0 : -1;
                for (int c = 0; c < channels; ++c) {
                    const int cc = std::min(c, clipChannels - 1);
                    const float a = AudioClip::ToFloat(data[static_cast<size_t>(at) * clipChannels + cc]);
                    const float b =
                        next >= 0 ? AudioClip::ToFloat(data[static_cast<size_t>(next) * clipChannels + cc]) : 0.0f;
                    out[static_cast<size_t>(i) * channels + c] += gain * (a + (b - a) * t);
                }
            }
            v.frame += step;
        }
        if (!v.done && v.frame >= clipFrames && !(v.loop && clipFrames > 0)) v.done = true;
    }
    for (size_t i = 0, n = static_cast<size_t>(frames) * channels; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace dv
