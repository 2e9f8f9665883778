#include "content/sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {
namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

float EnvelopeAt(const Envelope& e, float t, float length) {
    const float releaseStart = std::max(0.0f, length - e.release);
    float level;
    if (t < e.attack)
        level = e.attack > 0 ? t / e.attack : 1.0f;
    else if (t < e.attack + e.decay)
        level = 1.0f - (1.0f - e.sustain) * ((t - e.attack) / std::max(e.decay, 1e-6f));
    else
        level = e.sustain;
    if (t > releaseStart) level *= std::max(0.0f, (length - t) / std::max(e.release, 1e-6f));
    return level;
}

float Oscillate(Wave w, float phase, uint32_t& noise) {
    const float p = phase - std::floor(phase);
    switch (w) {
        case Wave::SINE: return std::sin(TWO_PI * p);
        case Wave::SQUARE: return p < 0.5f ? 0.8f : -0.8f;
        case Wave::TRIANGLE: return 4.0f * std::fabs(p - 0.5f) - 1.0f;
        case Wave::SAW: return 2.0f * p - 1.0f;
        case Wave::NOISE:
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            return static_cast<float>(noise) / 2147483648.0f - 1.0f;
    }
    return 0.0f;
}

std::vector<float> Sequence(const std::vector<Tone>& tones, float gap) {
    std::vector<float> out;
    float at = 0.0f;
    for (const Tone& t : tones) {
        MixInto(out, Render(t), at);
        at += t.seconds + gap;
    }
    return out;
}

Tone Note(Wave w, int midi, float seconds, float volume, Envelope env = {}) {
    return Tone{w, NoteHz(midi), NoteHz(midi), seconds, volume, env};
}

// Lays a bar-based loop: melody notes (midi, 0 = rest) on eighths, bass on quarters, drums.
std::vector<float> Loop(const std::vector<int>& melody, const std::vector<int>& bass, float bpm, bool drums, Wave lead,
                        float leadVolume) {
    const float eighth = 30.0f / bpm;
    const size_t length = static_cast<size_t>(static_cast<float>(melody.size()) * eighth * SAMPLE_RATE);
    // Room for the loop and the last notes' tails at once, so mixing never regrows it.
    std::vector<float> out;
    out.reserve(length + static_cast<size_t>(2.0f * eighth * SAMPLE_RATE));
    for (size_t i = 0; i < melody.size(); ++i)
        if (melody[i] > 0)
            MixInto(out, Render(Note(lead, melody[i], eighth * 0.9f, leadVolume, {0.01f, 0.08f, 0.5f, 0.05f})),
                    static_cast<float>(i) * eighth);
    for (size_t i = 0; i < bass.size(); ++i)
        if (bass[i] > 0)
            MixInto(out, Render(Note(Wave::TRIANGLE, bass[i], eighth * 1.8f, 0.35f, {0.01f, 0.1f, 0.6f, 0.08f})),
                    static_cast<float>(i) * 2.0f * eighth);
    if (drums) {
        const size_t beats = melody.size() / 2;
        for (size_t b = 0; b < beats; ++b) {
            const float at = static_cast<float>(b) * 2.0f * eighth;
            if (b % 2 == 0)
                MixInto(out, Render(Tone{Wave::SINE, 110.0f, 40.0f, 0.15f, 0.6f, {0.001f, 0.1f, 0.0f, 0.04f}}), at);
            else
                MixInto(out, Render(Tone{Wave::NOISE, 1, 1, 0.1f, 0.25f, {0.001f, 0.05f, 0.1f, 0.04f}, 0, 0, 0.5f}),
                        at);
            MixInto(out, Render(Tone{Wave::NOISE, 1, 1, 0.03f, 0.08f, {0.001f, 0.01f, 0.2f, 0.01f}}), at + eighth);
        }
    }
    // Trim to a whole number of bars so the loop joins seamlessly.
    out.resize(length, 0.0f);
    Normalize(out, 0.7f);
    return out;
}

}  // namespace

float NoteHz(int midiNote) { return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f); }

std::vector<float> Render(const Tone& tone, uint32_t seed) {
    const size_t count = static_cast<size_t>(std::max(0.0f, tone.seconds) * SAMPLE_RATE);
    std::vector<float> out(count);
    uint32_t noise = seed * 2654435761u + 1u;
    float phase = 0.0f;
    float smoothed = 0.0f;
    const float ratio = tone.startHz > 0 ? tone.endHz / tone.startHz : 1.0f;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / SAMPLE_RATE;
        const float progress = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        float hz = tone.startHz * std::pow(ratio, progress);
        if (tone.vibratoHz > 0) hz *= 1.0f + tone.vibratoDepth * std::sin(TWO_PI * tone.vibratoHz * t);
        phase += hz / SAMPLE_RATE;
        const float raw = Oscillate(tone.wave, phase, noise);
        smoothed += (raw - smoothed) * std::clamp(tone.lowPass, 0.01f, 1.0f);
        out[i] = smoothed * tone.volume * EnvelopeAt(tone.envelope, t, tone.seconds);
    }
    return out;
}

void MixInto(std::vector<float>& dst, const std::vector<float>& src, float offsetSeconds, float gain) {
    const size_t start = static_cast<size_t>(std::max(0.0f, offsetSeconds) * SAMPLE_RATE);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

void Normalize(std::vector<float>& samples, float peak) {
    float loudest = 0.0f;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0.0f) return;
    const float k = peak / loudest;
    for (float& s : samples) s *= k;
}

std::vector<float> Coin() {
    auto out = Sequence({Note(Wave::SQUARE, 88, 0.06f, 0.4f), Note(Wave::SQUARE, 93, 0.14f, 0.4f)}, 0.0f);
    Normalize(out, 0.6f);
    return out;
}

std::vector<float> BigCoin() {
    auto out = Sequence({Note(Wave::SQUARE, 84, 0.05f, 0.4f), Note(Wave::SQUARE, 88, 0.05f, 0.4f),
                         Note(Wave::SQUARE, 91, 0.05f, 0.4f), Note(Wave::SQUARE, 96, 0.2f, 0.4f)},
                        0.0f);
    Normalize(out, 0.7f);
    return out;
}

std::vector<float> Jump() {
    auto out = Render(Tone{Wave::TRIANGLE, 220.0f, 660.0f, 0.18f, 0.6f, {0.005f, 0.05f, 0.7f, 0.08f}});
    Normalize(out, 0.6f);
    return out;
}

std::vector<float> Swipe(int variant) {
    const float pitch = 1.0f + 0.15f * static_cast<float>(variant % 3);
    auto out = Render(Tone{Wave::NOISE, 1, 1, 0.16f, 0.5f, {0.04f, 0.05f, 0.5f, 0.08f}, 0, 0, 0.25f * pitch},
                      static_cast<uint32_t>(7 + variant));
    Normalize(out, 0.45f);
    return out;
}

std::vector<float> Hit() {
    std::vector<float> out = Render(Tone{Wave::SINE, 160.0f, 40.0f, 0.35f, 0.9f, {0.001f, 0.15f, 0.3f, 0.15f}});
    MixInto(out, Render(Tone{Wave::NOISE, 1, 1, 0.25f, 0.6f, {0.001f, 0.08f, 0.2f, 0.1f}, 0, 0, 0.4f}, 3), 0.0f);
    Normalize(out, 0.85f);
    return out;
}

std::vector<float> Infected(int variant) {
    const float base = 330.0f * (1.0f + 0.12f * static_cast<float>(variant % 4));
    std::vector<float> out =
        Render(Tone{Wave::SAW, base, base * 0.5f, 0.25f, 0.5f, {0.01f, 0.1f, 0.6f, 0.08f}, 0, 0, 0.3f});
    MixInto(out, Render(Note(Wave::SQUARE, 76 + variant % 3, 0.08f, 0.25f)), 0.0f);
    Normalize(out, 0.6f);
    return out;
}

std::vector<float> Eaten() {
    std::vector<float> out;
    for (int i = 0; i < 3; ++i)
        MixInto(out,
                Render(Tone{Wave::NOISE, 1, 1, 0.12f, 0.7f, {0.002f, 0.05f, 0.3f, 0.05f}, 0, 0, 0.15f},
                       static_cast<uint32_t>(11 + i)),
                static_cast<float>(i) * 0.16f);
    MixInto(out, Render(Tone{Wave::SAW, 90.0f, 60.0f, 0.6f, 0.5f, {0.02f, 0.2f, 0.6f, 0.2f}, 5.0f, 0.1f, 0.2f}), 0.0f);
    Normalize(out, 0.8f);
    return out;
}

std::vector<float> CountUp() {
    auto out = Render(Note(Wave::SQUARE, 96, 0.03f, 0.3f, {0.001f, 0.01f, 0.5f, 0.01f}));
    Normalize(out, 0.35f);
    return out;
}

std::vector<float> Prize() {
    auto out = Sequence({Note(Wave::SQUARE, 72, 0.1f, 0.4f), Note(Wave::SQUARE, 76, 0.1f, 0.4f),
                         Note(Wave::SQUARE, 79, 0.1f, 0.4f), Note(Wave::SQUARE, 84, 0.35f, 0.4f)},
                        0.01f);
    MixInto(out, Render(Note(Wave::TRIANGLE, 60, 0.7f, 0.3f)), 0.0f);
    Normalize(out, 0.75f);
    return out;
}

std::vector<float> ZombieGroan(int variant) {
    const float base = 85.0f + 12.0f * static_cast<float>(variant % 4);
    std::vector<float> out =
        Render(Tone{Wave::SAW, base, base * 0.8f, 0.9f, 0.6f, {0.15f, 0.2f, 0.7f, 0.3f}, 4.0f + variant, 0.06f, 0.12f});
    MixInto(out,
            Render(Tone{Wave::NOISE, 1, 1, 0.9f, 0.15f, {0.2f, 0.2f, 0.6f, 0.3f}, 0, 0, 0.05f},
                   static_cast<uint32_t>(21 + variant)),
            0.0f);
    Normalize(out, 0.55f);
    return out;
}

std::vector<float> Click() {
    auto out = Render(Note(Wave::SINE, 84, 0.04f, 0.5f, {0.001f, 0.02f, 0.3f, 0.015f}));
    Normalize(out, 0.4f);
    return out;
}

std::vector<float> MenuMusic() {
    // A calm loop in A minor: Am - F - C - G.
    const std::vector<int> melody = {69, 0, 72, 0, 76, 0, 72, 0, 65, 0, 69, 0, 72, 0, 69, 0,
                                     67, 0, 72, 0, 76, 0, 79, 0, 67, 0, 71, 0, 74, 0, 71, 0};
    const std::vector<int> bass = {45, 45, 41, 41, 48, 48, 43, 43};
    return Loop(melody, bass, 96.0f, false, Wave::TRIANGLE, 0.3f);
}

std::vector<float> RunMusic() {
    // A driving loop in E minor with drums.
    const std::vector<int> melody = {64, 64, 67, 64, 71, 0, 69, 67, 64, 64, 67, 64, 72, 71, 69, 67,
                                     62, 62, 66, 62, 69, 0, 67, 66, 64, 67, 71, 67, 76, 0,  74, 71};
    const std::vector<int> bass = {40, 40, 40, 40, 38, 38, 40, 40, 38, 38, 38, 38, 40, 40, 43, 43};
    return Loop(melody, bass, 138.0f, true, Wave::SQUARE, 0.2f);
}

std::vector<float> GameOverMusic() {
    const std::vector<int> melody = {72, 0, 71, 0, 69, 0, 67, 0, 65, 0, 64, 0, 62, 0, 0, 0};
    const std::vector<int> bass = {48, 47, 45, 43, 41, 40, 38, 38};
    return Loop(melody, bass, 80.0f, false, Wave::TRIANGLE, 0.3f);
}

}  // namespace synth
