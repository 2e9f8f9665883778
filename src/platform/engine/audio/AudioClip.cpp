#include "platform/engine/audio/AudioClip.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>

namespace dv {

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int frequency,
                                                  int channels) {
    if (frequency < 1 || frequency > MAX_FREQUENCY) {
        Log::Error("audio clip '{}': sample rate {} is not 1 ... {}", name, frequency, MAX_FREQUENCY);
        return nullptr;
    }
    if (channels < 1 || channels > MAX_CHANNELS) {
        Log::Error("audio clip '{}': channel count {} is not 1 ... {}", name, channels, MAX_CHANNELS);
        return nullptr;
    }
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        Log::Error("audio clip '{}': {} samples are not a whole number of {}-channel frames", name, samples.size(),
                   channels);
        return nullptr;
    }
    std::vector<int16_t> pcm(samples.size());
    size_t bad = 0, loud = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const float s = samples[i];
        if (!std::isfinite(s)) {
            ++bad;
            continue;  // silence
        }
        if (s < -1.0f || s > 1.0f) ++loud;
        pcm[i] = static_cast<int16_t>(std::clamp(std::round(s * SCALE), -SCALE, SCALE - 1.0f));
    }
    samples = {};
    if (bad > 0) Log::Warning("audio clip '{}': {} samples were not finite and are silent", name, bad);
    if (loud > 0) Log::Warning("audio clip '{}': {} samples were louder than full scale and are clipped", name, loud);

    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->frequency_ = frequency;
    clip->channels_ = channels;
    clip->frames_ = static_cast<int>(pcm.size() / static_cast<size_t>(channels));
    clip->data_ = std::move(pcm);
    return clip;
}

}  // namespace dv
