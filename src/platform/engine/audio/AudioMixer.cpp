#include "platform/engine/audio/AudioMixer.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>

namespace dv {

float DecibelsToGain(float decibels) {
    if (!(decibels > AUDIO_MIN_DB)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : name_(std::move(name)), parent_(std::move(parent)) {}

void AudioMixerGroup::SetVolumeDb(float decibels) {
    if (std::isnan(decibels)) return;
    volumeDb_.store(std::clamp(decibels, AUDIO_MIN_DB, AUDIO_MAX_DB), std::memory_order_relaxed);
}

float AudioMixerGroup::effectiveGain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->parent_.get()) gain *= DecibelsToGain(g->volumeDb());
    return gain;
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
    groups_.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr));
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    return std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
}

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault() {
    auto mixer = Create("GameMixer");
    auto music = mixer->AddGroup("Music");
    auto sfx = mixer->AddGroup("SFX");
    mixer->ExposeVolume("MasterVol", mixer->master());
    mixer->ExposeVolume("MusicVol", music);
    mixer->ExposeVolume("SFXVol", sfx);
    return mixer;
}

bool AudioMixer::Owns(const AudioMixerGroup* group) const {
    return std::any_of(groups_.begin(), groups_.end(), [group](const auto& g) { return g.get() == group; });
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name,
                                                      const std::shared_ptr<AudioMixerGroup>& parent) {
    if (name.empty() || FindGroup(name)) {
        Log::Error("audio mixer '{}': group name '{}' is empty or taken", name_, name);
        return nullptr;
    }
    if (parent && !Owns(parent.get())) {
        Log::Error("audio mixer '{}': parent of group '{}' belongs to another mixer", name_, name);
        return nullptr;
    }
    groups_.push_back(std::make_shared<AudioMixerGroup>(std::move(name), parent ? parent : master()));
    return groups_.back();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->name() == name) return g;
    return nullptr;
}

bool AudioMixer::ExposeVolume(std::string parameter, const std::shared_ptr<AudioMixerGroup>& group) {
    if (parameter.empty() || FindParameter(parameter) || !group || !Owns(group.get())) {
        Log::Error("audio mixer '{}': cannot expose '{}' (empty or taken name, or not this mixer's group)", name_,
                   parameter);
        return false;
    }
    exposed_.push_back({std::move(parameter), group});
    return true;
}

AudioMixerGroup* AudioMixer::FindParameter(std::string_view parameter) const {
    for (const auto& e : exposed_)
        if (e.name == parameter) return e.group.get();
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    AudioMixerGroup* group = FindParameter(parameter);
    if (!group) {
        Log::Error("audio mixer '{}': no exposed parameter '{}'", name_, parameter);
        return false;
    }
    if (std::isnan(decibels)) {
        Log::Error("audio mixer '{}': '{}' cannot be set to NaN", name_, parameter);
        return false;
    }
    group->SetVolumeDb(decibels);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& outDecibels) const {
    AudioMixerGroup* group = FindParameter(parameter);
    if (!group) {
        Log::Error("audio mixer '{}': no exposed parameter '{}'", name_, parameter);
        return false;
    }
    outDecibels = group->volumeDb();
    return true;
}

}  // namespace dv
