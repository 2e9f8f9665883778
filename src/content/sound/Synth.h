#pragma once
// Synth: the game's sounds and music, made from oscillators and envelopes in code (the game
// ships no recordings). Each function returns mono float samples in -1 ... 1 at SAMPLE_RATE.
//
//   std::vector<float> pcm = synth::Coin();
//   auto clip = dv::AudioClip::FromSamples("coin", pcm, synth::SAMPLE_RATE, 1);

#include <cstdint>
#include <vector>

namespace synth {

constexpr int SAMPLE_RATE = 22050;

enum class Wave { SINE, SQUARE, TRIANGLE, SAW, NOISE };

struct Envelope {
    float attack = 0.005f;  // seconds
    float decay = 0.05f;
    float sustain = 0.7f;  // level
    float release = 0.05f;
};

struct Tone {
    Wave wave = Wave::SINE;
    float startHz = 440.0f;
    float endHz = 440.0f;  // exponential glide from start to end
    float seconds = 0.1f;
    float volume = 0.5f;
    Envelope envelope;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the frequency
    float lowPass = 1.0f;       // 0 ... 1, one-pole smoothing factor (1 = none)
};

// Renders one tone; noise uses a fixed seed so every build sounds the same.
std::vector<float> Render(const Tone& tone, uint32_t seed = 1);
// Adds src into dst starting at offsetSeconds, growing dst as needed.
void MixInto(std::vector<float>& dst, const std::vector<float>& src, float offsetSeconds, float gain = 1.0f);
// Scales so that the loudest sample is at peak.
void Normalize(std::vector<float>& samples, float peak = 0.9f);
float NoteHz(int midiNote);

// Sound effects.
std::vector<float> Coin();
std::vector<float> BigCoin();
std::vector<float> Jump();
std::vector<float> Swipe(int variant);
std::vector<float> Hit();
std::vector<float> Infected(int variant);
std::vector<float> Eaten();
std::vector<float> CountUp();
std::vector<float> Prize();
std::vector<float> ZombieGroan(int variant);
std::vector<float> Click();

// Music loops.
std::vector<float> MenuMusic();
std::vector<float> RunMusic();
std::vector<float> GameOverMusic();

}  // namespace synth
