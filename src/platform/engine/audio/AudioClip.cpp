#include "platform/engine/audio/AudioClip.h"

#include "platform/engine/Log.h"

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
    size_t bad = 0;
    for (float& s : samples)
        if (!std::isfinite(s)) {
            s = 0.0f;
            ++bad;
        }
    if (bad > 0) Log::Warning("audio clip '{}': {} samples were not finite and are silent", name, bad);

    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->frequency_ = frequency;
    clip->channels_ = channels;
    clip->frames_ = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    clip->data_ = std::move(samples);
    return clip;
}

}  // namespace dv
