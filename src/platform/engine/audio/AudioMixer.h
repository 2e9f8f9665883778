#pragma once
// AudioMixer: groups of sources in a tree under "Master", each with a volume in decibels, and
// volume parameters exposed by name so game code and settings can set them. A source sent to a
// group is heard at the product of the linear gains of that group and of every group above it;
// −80 dB (or less) is silence, 0 dB leaves the sound as it is. Values are kept within
// −80 ... +20 dB.
//
// The game's mixer is CreateDefault(): Master → Music and Master → SFX, with the exposed
// parameters "MasterVol", "MusicVol" and "SFXVol". A mixer is an asset: keep one shared_ptr to
// it for the whole session so its values carry from scene to scene.
//
//   std::shared_ptr<dv::AudioMixer> mixer = dv::AudioMixer::CreateDefault();
//   music->outputAudioMixerGroup = mixer->FindGroup("Music");
//   mixer->SetFloat("MusicVol", -80.0f);            // music off
//   float db = 0.0f;
//   if (mixer->GetFloat("MasterVol", db)) ...;
//
// Thread-safety: volumes are read by the audio device's thread; setting them from the main
// thread is safe. Building the group tree is main-thread work done before sources use it.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

constexpr float AUDIO_MIN_DB = -80.0f;
constexpr float AUDIO_MAX_DB = 20.0f;

// 0 for −80 dB and below, 10^(dB/20) otherwise.
float DecibelsToGain(float decibels);

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent);

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
    float volumeDb() const { return volumeDb_.load(std::memory_order_relaxed); }
    // Clamped to AUDIO_MIN_DB ... AUDIO_MAX_DB; NaN is ignored.
    void SetVolumeDb(float decibels);
    // Linear gain of this group times that of every group above it.
    float effectiveGain() const;

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    std::atomic<float> volumeDb_{0.0f};
};

class AudioMixer {
public:
    // A mixer with only its "Master" group and no exposed parameters.
    static std::shared_ptr<AudioMixer> Create(std::string name);
    // The game's mixer: Master, Music and SFX, exposing "MasterVol", "MusicVol", "SFXVol".
    static std::shared_ptr<AudioMixer> CreateDefault();

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& master() const { return groups_.front(); }
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // A new group under parent (null parent: under Master). Null, with a logged error, when
    // the name is empty or taken, or the parent belongs to another mixer.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name,
                                              const std::shared_ptr<AudioMixerGroup>& parent = nullptr);
    // Null when no group has that name.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;
    // Exposes group's volume as parameter; false (logged) if the name is empty or taken or the
    // group is not this mixer's.
    bool ExposeVolume(std::string parameter, const std::shared_ptr<AudioMixerGroup>& group);

    // Sets an exposed parameter in dB (clamped to −80 ... +20). An unknown name or a NaN value
    // is logged as an error and returns false, changing nothing.
    bool SetFloat(std::string_view parameter, float decibels);
    // Reads an exposed parameter; an unknown name is logged as an error, returns false and
    // leaves outDecibels as it was.
    [[nodiscard]] bool GetFloat(std::string_view parameter, float& outDecibels) const;

private:
    explicit AudioMixer(std::string name);
    bool Owns(const AudioMixerGroup* group) const;
    AudioMixerGroup* FindParameter(std::string_view parameter) const;

    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    struct Exposed {
        std::string name;
        std::shared_ptr<AudioMixerGroup> group;
    };
    std::vector<Exposed> exposed_;
};

}  // namespace dv
