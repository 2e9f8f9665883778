#pragma once
// AudioClip: a sound held in memory as interleaved 16-bit PCM, with its sample rate and channel
// count. It is made from float samples (-1 ... 1; louder ones are clipped) and kept in half their
// size, as a sound file would hold it: the game's music loops are seconds long. The game makes
// its clips from synthesised samples; clips are shared (std::shared_ptr) between sources and
// lists, and never change once made.
//
//   std::shared_ptr<dv::AudioClip> coin = dv::AudioClip::FromSamples("coin", synth::Coin(), synth::SAMPLE_RATE, 1);
//   if (!coin) ...;                      // bad rate, channel count or sample count (logged)
//   float seconds = coin->length();

#include <cstddef>
#include <cstdint>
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
    // A stored value as a float in -1 ... 1: a float sample that is a multiple of 1/32768 comes
    // back exactly.
    static constexpr float SCALE = 32768.0f;
    static float ToFloat(int16_t value) { return static_cast<float>(value) / SCALE; }
    // Interleaved, samples() * channels() values.
    const std::vector<int16_t>& pcm() const { return data_; }
    float Sample(size_t index) const { return ToFloat(data_[index]); }

private:
    AudioClip() = default;
    std::string name_;
    std::vector<int16_t> data_;
    int frequency_ = 0;
    int channels_ = 0;
    int frames_ = 0;
};

}  // namespace dv
