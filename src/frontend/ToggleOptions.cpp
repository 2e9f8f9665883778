#include "frontend/ToggleOptions.h"

#include "audio/AudioManager.h"
#include "frontend/UI.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/Core.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

dv::Ref<ToggleOptions> ToggleOptions::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics toggleOptionsStatics([] { ToggleOptions::instance = nullptr; });

void SetMixer(const char* parameter, float decibels) {
    if (AudioManager* am = AudioManager::instance)
        if (am->audioMixer) am->audioMixer->SetFloat(parameter, decibels);
}
}  // namespace

void ToggleOptions::Awake() {
    if (!instance) instance = this;
    // The stored state is shown without notifying: a toggle's change event would run
    // ChangeToggle, which writes the keys and the mixer during creation.
    if (dv::Prefs::HasKey(dv::PREF_MUSIC_MUTED)) {
        const bool on = dv::Prefs::GetInt(dv::PREF_MUSIC_MUTED) != 1;
        Show(imgToggleMusic, textMusicToggle, on);
        if (dv::ui::Toggle* t = music) t->SetIsOnWithoutNotify(on);
    }
    if (dv::Prefs::HasKey(dv::PREF_SFX_MUTED)) {
        const bool on = dv::Prefs::GetInt(dv::PREF_SFX_MUTED) != 1;
        Show(imgToggleSound, textSoundToggle, on);
        if (dv::ui::Toggle* t = sound) t->SetIsOnWithoutNotify(on);
    }
}

void ToggleOptions::Show(const dv::Ref<dv::ui::Image>& image, const dv::Ref<dv::ui::Text>& label, bool on) {
    if (dv::ui::Image* i = image) i->sprite = on ? toggleOn : toggleOff;
    if (dv::ui::Text* t = label) t->SetText(on ? "On" : "Off");
}

void ToggleOptions::ChangeToggle(int32_t idtoggle) {
    // The click first, so switching the effects off is still heard.
    UI* ui = UI::instance;
    if (ui) ui->PlayAudioEffects();

    if (idtoggle != MUSIC) {
        const bool on = sound && sound->isOn();
        Show(imgToggleSound, textSoundToggle, on);
        if (ui)
            if (dv::AudioSource* click = ui->audioEffects) click->SetEnabled(on);
        const float db = on ? AudioManager::VOLUME_ON : AudioManager::VOLUME_OFF;
        SetMixer(AudioManager::PARAM_SFX, db);
        dv::Prefs::SetFloat(dv::PREF_SFX_VOLUME, db);
        dv::Prefs::SetInt(dv::PREF_SFX_MUTED, on ? 0 : 1);
    }
    if (idtoggle == MUSIC) {
        const bool on = music && music->isOn();
        Show(imgToggleMusic, textMusicToggle, on);
        const float db = on ? AudioManager::VOLUME_ON : AudioManager::VOLUME_OFF;
        SetMixer(AudioManager::PARAM_MUSIC, db);
        dv::Prefs::SetFloat(dv::PREF_MUSIC_VOLUME, db);
        dv::Prefs::SetInt(dv::PREF_MUSIC_MUTED, on ? 0 : 1);
    }
}
