// Clips, sources, the mixer's gain chain and both outputs (null and the SDL device).
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "support/EngineFixture.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

using namespace dv;
using namespace dv::test;

namespace {

std::shared_ptr<AudioClip> Tone(float seconds, int rate = 22050, float level = 0.5f) {
    std::vector<float> pcm(static_cast<size_t>(seconds * rate), level);
    return AudioClip::FromSamples("tone", std::move(pcm), rate, 1);
}

class AudioTest : public EngineFixture {
protected:
    AudioTest() { frameTime = 0.05; }
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip) {
        auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
};

TEST(AudioClipTest, FromSamplesChecksItsInput) {
    struct Case {
        const char* what;
        size_t samples;
        int rate;
        int channels;
        bool ok;
        float length;
    };
    const Case cases[] = {
        {"mono second", 22050, 22050, 1, true, 1.0f},
        {"stereo half second", 22050, 22050, 2, true, 0.5f},
        {"empty clip lasts 0 s", 0, 22050, 1, true, 0.0f},
        {"half a stereo frame", 3, 22050, 2, false, 0},
        {"no sample rate", 10, 0, 1, false, 0},
        {"negative rate", 10, -5, 1, false, 0},
        {"no channels", 10, 22050, 0, false, 0},
        {"too many channels", 90, 22050, 9, false, 0},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto clip = AudioClip::FromSamples("c", std::vector<float>(c.samples, 0.1f), c.rate, c.channels);
        EXPECT_EQ(clip != nullptr, c.ok) << c.what;
        EXPECT_EQ(log.Count(LogLevel::ERROR), c.ok ? 0 : 1) << c.what;
        if (clip) {
            EXPECT_FLOAT_EQ(clip->length(), c.length) << c.what;
        }
    }
    LogCapture log;
    auto clip = AudioClip::FromSamples("nan", {0.5f, NAN, INFINITY, -1.0f, 1.0f, 2.0f, -3.0f}, 10, 1);
    ASSERT_TRUE(clip);
    // 16-bit samples: full scale is 32767 up and -32768 down; louder ones are clipped, not wrapped.
    EXPECT_EQ(clip->pcm(), (std::vector<int16_t>{16384, 0, 0, -32768, 32767, 32767, -32768}));
    EXPECT_FLOAT_EQ(clip->Sample(0), 0.5f);
    EXPECT_TRUE(log.Contains(LogLevel::WARNING, "not finite"));
    EXPECT_TRUE(log.Contains(LogLevel::WARNING, "clipped"));
}

TEST(AudioMixerTest, GainAlongTheGroupChain) {
    struct Case {
        float master, music, sfx;
        float musicGain, sfxGain;
        const char* what;
    };
    const Case cases[] = {
        {0, 0, 0, 1.0f, 1.0f, "all at 0 dB pass the sound unchanged"},
        {0, -80, 0, 0.0f, 1.0f, "music at -80 dB is silent, effects are not"},
        {-80, 0, 0, 0.0f, 0.0f, "master at -80 dB silences every group under it"},
        {-6.0206f, 0, -6.0206f, 0.5f, 0.25f, "dB add along the chain"},
        {0, -200, 0, 0.0f, 1.0f, "below -80 dB is held at -80 dB"},
        {40, 0, 0, 10.0f, 10.0f, "above +20 dB is held at +20 dB"},
    };
    for (const Case& c : cases) {
        auto mixer = AudioMixer::CreateDefault();
        EXPECT_TRUE(mixer->SetFloat("MasterVol", c.master));
        EXPECT_TRUE(mixer->SetFloat("MusicVol", c.music));
        EXPECT_TRUE(mixer->SetFloat("SFXVol", c.sfx));
        EXPECT_NEAR(mixer->FindGroup("Music")->effectiveGain(), c.musicGain, 1e-4f) << c.what;
        EXPECT_NEAR(mixer->FindGroup("SFX")->effectiveGain(), c.sfxGain, 1e-4f) << c.what;
    }
    auto mixer = AudioMixer::CreateDefault();
    mixer->SetFloat("MusicVol", -200.0f);
    float db = 0.0f;
    EXPECT_TRUE(mixer->GetFloat("MusicVol", db));
    EXPECT_FLOAT_EQ(db, -80.0f);
}

TEST(AudioMixerTest, UnknownParameterIsReportedAndChangesNothing) {
    auto mixer = AudioMixer::CreateDefault();
    ASSERT_TRUE(mixer->SetFloat("SFXVol", -10.0f));
    LogCapture log;
    EXPECT_FALSE(mixer->SetFloat("SfxVol", -80.0f));
    float db = 123.0f;
    EXPECT_FALSE(mixer->GetFloat("Volume", db));
    EXPECT_FLOAT_EQ(db, 123.0f);
    EXPECT_FALSE(mixer->SetFloat("SFXVol", NAN));
    EXPECT_EQ(log.Count(LogLevel::ERROR), 3);
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "SfxVol"));
    ASSERT_TRUE(mixer->GetFloat("SFXVol", db));
    EXPECT_FLOAT_EQ(db, -10.0f);
    EXPECT_FALSE(mixer->ExposeVolume("SFXVol", mixer->master()));  // name taken
    EXPECT_EQ(mixer->AddGroup("Music"), nullptr);                  // group name taken
    auto other = AudioMixer::CreateDefault();
    EXPECT_EQ(mixer->AddGroup("Voices", other->master()), nullptr);  // another mixer's parent
}

TEST_F(AudioTest, ClipEndsAfterItsLengthOfRealTime) {
    auto* s = MakeSource(Tone(0.5f));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    engine().SetTimeScale(0.0f);  // a paused game still hears its sounds through
    Step(9);                      // 0.45 s
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.45f, 1e-3f);
    Step(1);  // 0.50 s
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio::playingVoiceCount(), 0);
}

TEST_F(AudioTest, LoopPlayRestartAndOneShots) {
    auto* s = MakeSource(Tone(0.2f));
    s->loop = true;
    s->Play();
    Step(20);  // 1 s: five laps
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.0f, 1e-3f);
    s->loop = false;
    Step(4);  // the current lap ends
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    Step(2);
    s->Play();  // restarts from the beginning
    EXPECT_NEAR(s->time(), 0.0f, 1e-6f);
    EXPECT_EQ(Audio::playingVoiceCount(), 1);
    std::shared_ptr<AudioClip> oneShot = Tone(1.0f);
    const std::weak_ptr<AudioClip> oneShotHeld = oneShot;
    s->PlayOneShot(std::move(oneShot));
    Step(4);  // main clip ended, the one-shot still sounds
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Audio::playingVoiceCount(), 1);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(oneShotHeld.expired()) << "Stop lets go of what it played at once, not at the next frame";
}

TEST_F(AudioTest, DisabledOrInactiveSourcesDoNotPlay) {
    LogCapture log;
    auto* disabled = MakeSource(Tone(1.0f));
    disabled->SetEnabled(false);
    disabled->Play();
    disabled->PlayOneShot(Tone(1.0f));
    EXPECT_FALSE(disabled->isPlaying());

    auto* inactive = MakeSource(Tone(1.0f));
    inactive->gameObject()->SetActive(false);
    inactive->Play();
    EXPECT_FALSE(inactive->isPlaying());

    auto* playing = MakeSource(Tone(1.0f));
    playing->Play();
    playing->SetEnabled(false);  // disabling a playing source stops it
    EXPECT_FALSE(playing->isPlaying());
    playing->SetEnabled(true);
    EXPECT_FALSE(playing->isPlaying());

    auto* deactivated = MakeSource(Tone(1.0f));
    deactivated->Play();
    deactivated->gameObject()->SetActive(false);
    EXPECT_FALSE(deactivated->isPlaying());

    auto* noClip = MakeSource(nullptr);
    noClip->Play();
    EXPECT_FALSE(noClip->isPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::WARNING, "no clip"));

    auto* destroyed = MakeSource(Tone(1.0f));
    destroyed->Play();
    Destroy(destroyed->gameObject());
    Step();
    EXPECT_EQ(Audio::playingVoiceCount(), 0);
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled) {
    auto* go = GameObject::Create("Music");
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = Tone(1.0f);
    s->playOnAwake = true;
    EXPECT_FALSE(s->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

// The mixing itself: a 0.5 level tone through the chain, as the device callback hears it.
TEST_F(AudioTest, MixAppliesVolumeMuteAndGroupGain) {
    auto mixer = AudioMixer::CreateDefault();
    struct Case {
        float volume;
        bool mute;
        float sfxDb;
        float masterDb;
        float heard;
        const char* what;
    };
    const Case cases[] = {
        {1.0f, false, 0, 0, 0.5f, "0 dB everywhere"},    {0.5f, false, 0, 0, 0.25f, "source volume"},
        {1.0f, true, 0, 0, 0.0f, "muted source"},        {1.0f, false, -80, 0, 0.0f, "effects group at -80 dB"},
        {1.0f, false, 0, -80, 0.0f, "master at -80 dB"}, {1.0f, false, -6.0206f, 0, 0.25f, "-6 dB halves"},
    };
    for (const Case& c : cases) {
        auto* s = MakeSource(Tone(1.0f));
        s->outputAudioMixerGroup = mixer->FindGroup("SFX");
        s->volume = c.volume;
        s->mute = c.mute;
        mixer->SetFloat("SFXVol", c.sfxDb);
        mixer->SetFloat("MasterVol", c.masterDb);
        s->Play();
        float out[8 * 2];
        AudioSystem::Raw().Mix(out, 8, 2, 22050);
        EXPECT_NEAR(out[4], c.heard, 1e-4f) << c.what;
        EXPECT_NEAR(out[5], c.heard, 1e-4f) << c.what;
        s->Stop();
        Step();
    }
}

// Channels and rates: a stereo clip keeps its sides, a mono device hears its left, and a clip
// at half the device's rate is stretched by interpolation, looping across its end.
TEST_F(AudioTest, MixMapsChannelsAndResamples) {
    auto* s = MakeSource(AudioClip::FromSamples("lr", {0.5f, -0.25f, 0.5f, -0.25f}, 22050, 2));
    s->Play();
    float stereo[4 * 2];
    AudioSystem::Raw().Mix(stereo, 4, 2, 44100);
    EXPECT_FLOAT_EQ(stereo[0], 0.5f);
    EXPECT_FLOAT_EQ(stereo[1], -0.25f);
    s->Play();
    float mono[2];
    AudioSystem::Raw().Mix(mono, 2, 1, 44100);
    EXPECT_FLOAT_EQ(mono[0], 0.5f);

    auto* ramp = MakeSource(AudioClip::FromSamples("ramp", {0.0f, 0.5f}, 22050, 1));
    s->Stop();
    ramp->loop = true;
    ramp->Play();
    float out[6];
    AudioSystem::Raw().Mix(out, 6, 1, 44100);
    const float expected[6] = {0.0f, 0.25f, 0.5f, 0.25f, 0.0f, 0.25f};  // 0.5 blends back into 0 as it loops
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
}

TEST_F(AudioTest, DummyDeviceOpensAndPlaysInRealTime) {
    ASSERT_TRUE(Audio::OpenDevice()) << "SDL_AUDIODRIVER=dummy must give a device";
    EXPECT_TRUE(Audio::deviceOpen());
    EXPECT_GT(Audio::deviceFrequency(), 0);
    auto* s = MakeSource(Tone(0.1f));
    s->Play();
    const auto start = std::chrono::steady_clock::now();
    while (s->isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(s->isPlaying()) << "the device consumed the clip";
    EXPECT_GE(Audio::deviceFramesMixed(), static_cast<uint64_t>(Audio::deviceFrequency() / 10));
    StopEngine();  // the engine's end closes the device
    EXPECT_FALSE(Audio::deviceOpen());
    StartEngine();
}

// What the device really plays out, through SDL's disk driver: a 0.5 level tone through the
// effects group at -6 dB is heard at 0.25 for exactly its length, and at -80 dB not at all.
TEST_F(AudioTest, DiskDeviceHearsTheMixThroughTheChain) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string restore = before ? before : "";
    const std::string file = dataDir() + "/heard.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    const bool opened = Audio::OpenDevice({.frequency = 44100, .bufferFrames = 512});
    if (restore.empty())
        ::unsetenv("SDL_AUDIODRIVER");
    else
        ::setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    ASSERT_TRUE(opened);
    ASSERT_EQ(Audio::deviceDriver(), "disk");
    const int rate = Audio::deviceFrequency();
    const int channels = Audio::deviceChannels();

    auto mixer = AudioMixer::CreateDefault();
    auto* s = MakeSource(Tone(0.3f, 22050, 0.5f));
    s->outputAudioMixerGroup = mixer->FindGroup("SFX");
    auto playThrough = [&] {
        s->Play();
        const auto start = std::chrono::steady_clock::now();
        while (s->isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(s->isPlaying());
    };
    mixer->SetFloat("SFXVol", -6.0206f);
    playThrough();
    mixer->SetFloat("SFXVol", -80.0f);
    playThrough();
    Audio::CloseDevice();

    std::ifstream in(file, std::ios::binary);
    std::vector<float> heard;
    for (float v; in.read(reinterpret_cast<char*>(&v), sizeof v);) heard.push_back(v);
    ASSERT_FALSE(heard.empty());
    int loud = 0;
    float peak = 0.0f;
    for (size_t i = 0; i + channels <= heard.size(); i += channels) {
        if (heard[i] != 0.0f) ++loud;
        peak = std::max(peak, std::fabs(heard[i]));
    }
    EXPECT_NEAR(peak, 0.25f, 1e-3f);
    EXPECT_NEAR(loud, static_cast<int>(0.3 * rate), 2) << "heard once, for the clip's length";
}

TEST(AudioDeviceTest, NeedsAnEngine) {
    LogCapture log;
    EXPECT_FALSE(Audio::OpenDevice());
    EXPECT_TRUE(log.Contains(LogLevel::WARNING, "needs an engine"));
}

}  // namespace
