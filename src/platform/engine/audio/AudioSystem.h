#pragma once
// Internal to the audio library: the voices playing now, shared by the sources (main thread),
// the per-frame step and the device callback (audio thread). Everything in Voice is guarded by
// mutex; the sources' settings are copied into their voices once per frame and at Play.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace dv {

class AudioClip;
class AudioMixerGroup;
class AudioSource;

struct AudioVoice {
    uint64_t owner = 0;
    bool oneShot = false;
    std::shared_ptr<AudioClip> clip;
    double frame = 0.0;  // position in the clip's frames
    float volume = 1.0f;
    float scale = 1.0f;  // a one-shot's volume scale
    bool mute = false;
    bool loop = false;
    bool done = false;
    std::shared_ptr<AudioMixerGroup> group;
};

class AudioSystem {
public:
    // The system, attached to the current engine (a new engine starts with no voices).
    static AudioSystem& Get();
    // The system as it is, attaching to nothing (teardown paths and the audio thread).
    static AudioSystem& Raw();

    void Start(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float scale);
    void StopAll(uint64_t owner);
    void Forget(uint64_t owner);
    bool IsPlaying(uint64_t owner);
    float MainTime(uint64_t owner);
    int PlayingCount();

    // Main thread, once per frame: copy settings in, advance the null output, drop what ended.
    void Tick(double seconds);
    // Audio thread: mix frames of interleaved float into out and advance the voices.
    void Mix(float* out, int frames, int channels, int frequency);

    bool deviceActive = false;  // set and read with mutex held
    uint64_t attachedEngine = 0;
    std::mutex mutex;

private:
    void SyncLocked();
    void DropLocked(uint64_t owner);
    void Advance(AudioVoice& v, double seconds);

    std::vector<AudioVoice> voices_;
    std::unordered_map<uint64_t, AudioSource*> sources_;
};

}  // namespace dv
