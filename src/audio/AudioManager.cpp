#include "audio/AudioManager.h"

#include "persistence/PrefKeys.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"

dv::Ref<AudioManager> AudioManager::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics audioManagerStatics([] { AudioManager::instance = nullptr; });

struct Group {
    const char* parameter;
    const char* volumeKey;
};
constexpr Group GROUPS[] = {
    {AudioManager::PARAM_MASTER, dv::PREF_MASTER_VOLUME},
    {AudioManager::PARAM_MUSIC, dv::PREF_MUSIC_VOLUME},
    {AudioManager::PARAM_SFX, dv::PREF_SFX_VOLUME},
};
}  // namespace

void AudioManager::Awake() { instance = this; }

void AudioManager::Start() {
    for (const Group& g : GROUPS) {
        if (dv::Prefs::HasKey(g.volumeKey))
            SetMixer(g.parameter, dv::Prefs::GetFloat(g.volumeKey));
        else
            dv::Prefs::SetFloat(g.volumeKey, VOLUME_ON);
    }

    // The master group follows its mute key like music and effects do: a stored master volume
    // of -80 left by an interrupted MuteAll must not silence a game whose mute icon is off.
    if (!dv::Prefs::HasKey(dv::PREF_SOUND_MUTED)) dv::Prefs::SetInt(dv::PREF_SOUND_MUTED, 0);
    if (dv::Prefs::GetInt(dv::PREF_SOUND_MUTED) == 1) {
        if (dv::GameObject* img = mutedImg) img->SetActive(true);
        soundMuted = true;
        MuteAll();
    } else {
        soundMuted = false;
        UnMuteAll();
    }

    if (!dv::Prefs::HasKey(dv::PREF_MUSIC_MUTED)) dv::Prefs::SetInt(dv::PREF_MUSIC_MUTED, 0);
    if (dv::Prefs::GetInt(dv::PREF_MUSIC_MUTED) == 1)
        SetMusicOff();
    else
        SetMusicOn();

    if (!dv::Prefs::HasKey(dv::PREF_SFX_MUTED)) dv::Prefs::SetInt(dv::PREF_SFX_MUTED, 0);
    if (dv::Prefs::GetInt(dv::PREF_SFX_MUTED) == 1)
        SetSFXOff();
    else
        SetSFXOn();
}

void AudioManager::SetMixer(const char* parameter, float decibels) {
    if (audioMixer) audioMixer->SetFloat(parameter, decibels);
}

void AudioManager::MuteAll() {
    SetMixer(PARAM_MASTER, VOLUME_OFF);
    dv::Prefs::SetFloat(dv::PREF_MASTER_VOLUME, VOLUME_OFF);
    dv::Prefs::SetInt(dv::PREF_SOUND_MUTED, 1);
}

void AudioManager::UnMuteAll() {
    SetMixer(PARAM_MASTER, VOLUME_ON);
    dv::Prefs::SetFloat(dv::PREF_MASTER_VOLUME, VOLUME_ON);
    dv::Prefs::SetInt(dv::PREF_SOUND_MUTED, 0);
}

void AudioManager::SoundOnOff() {
    if (soundMuted) {
        if (dv::GameObject* img = mutedImg) img->SetActive(false);
        soundMuted = false;
        UnMuteAll();
    } else {
        if (dv::GameObject* img = mutedImg) img->SetActive(true);
        soundMuted = true;
        MuteAll();
    }
}

void AudioManager::SetMusicOff() {
    SetMixer(PARAM_MUSIC, VOLUME_OFF);
    dv::Prefs::SetFloat(dv::PREF_MUSIC_VOLUME, VOLUME_OFF);
}

void AudioManager::SetMusicOn() {
    SetMixer(PARAM_MUSIC, VOLUME_ON);
    dv::Prefs::SetFloat(dv::PREF_MUSIC_VOLUME, VOLUME_ON);
}

void AudioManager::SetSFXOff() {
    SetMixer(PARAM_SFX, VOLUME_OFF);
    dv::Prefs::SetFloat(dv::PREF_SFX_VOLUME, VOLUME_OFF);
}

void AudioManager::SetSFXOn() {
    SetMixer(PARAM_SFX, VOLUME_ON);
    dv::Prefs::SetFloat(dv::PREF_SFX_VOLUME, VOLUME_ON);
}

void AudioManager::StopMusic() {
    for (const auto* music : {&menuMusic, &gameMusic, &gameOverMusic})
        if (dv::AudioSource* s = *music) s->Stop();
}
