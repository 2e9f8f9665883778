#pragma once
// AudioClip: a sound held in memory as interleaved float PCM (-1 ... 1), with its sample rate
// and channel count. The game makes its clips from synthesised samples; clips are shared
// (std::shared_ptr) between sources and lists, and never change once made.
//
//   std::shared_ptr<dv::AudioClip> coin = dv::AudioClip::FromSamples("coin", synth::Coin(), synth::SAMPLE_RATE, 1);
//   if (!coin) ...;                      // bad rate, channel count or sample count (logged)
//   float seconds = coin->length();

#include <memory>
#include <string>
#include <vector>

namespace dv {

class AudioClip {
public:
    static constexpr int MAX_FREQUENCY = 384000;
    static constexpr int MAX_CHANNELS = 8;

    // Null (with a logged error) when frequency is not 1 ... MAX_FREQUENCY, channels not
    // 1 ... MAX_CHANNELS, or the sample count is not a whole number of frames. Samples that
    // are not finite are replaced by silence (logged as a warning). An empty clip is valid and
    // lasts 0 s.
    [[nodiscard]] static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                                int frequency, int channels);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Frames (samples per channel).
    int samples() const { return frames_; }
    // Seconds.
    float length() const {
        return frequency_ > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency_) : 0.0f;
    }
    // Interleaved, samples() * channels() values.
    const std::vector<float>& data() const { return data_; }

private:
    AudioClip() = default;
    std::string name_;
    std::vector<float> data_;
    int frequency_ = 0;
    int channels_ = 0;
    int frames_ = 0;
};

}  // namespace dv
