// The options panel's music and effects toggles: what they show when the panel is created
// (without writing anything), and what flipping one does to the mixer and the stored keys.

#include "frontend/ToggleOptions.h"
#include "audio/AudioManager.h"
#include "frontend/UI.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Texture2D.h"
#include "platform/engine/ui/Toggle.h"
#include "support/EngineFixture.h"

#include <optional>

namespace {

class ToggleOptionsTest : public dv::test::EngineFixture {
protected:
    // The panel as the menu builds it: both toggles on, their change events bound.
    void BuildPanel() {
        Build([&] {
            audio = dv::GameObject::Create("Audio")->AddComponent<AudioManager>();
            audio->audioMixer = mixer;
            music = dv::GameObject::Create("MusicSource")->AddComponent<dv::AudioSource>();
            music->clip = dv::AudioClip::FromSamples("tune", std::vector<float>(44100, 0.1f), 22050, 1);
            music->loop = true;
            music->playOnAwake = true;
            ui = dv::GameObject::Create("UI")->AddComponent<UI>();
            ui->isMainScreen = false;
            ui->audioEffects = dv::GameObject::Create("Click")->AddComponent<dv::AudioSource>();
            ui->click = dv::AudioClip::FromSamples("click", std::vector<float>(2205, 0.1f), 22050, 1);

            dv::GameObject* panel = dv::GameObject::Create("Options");
            options = panel->AddComponent<ToggleOptions>();
            options->toggleOn = on;
            options->toggleOff = off;
            for (auto [toggle, image, label, id] :
                 {std::tuple{&options->music, &options->imgToggleMusic, &options->textMusicToggle, 0},
                  std::tuple{&options->sound, &options->imgToggleSound, &options->textSoundToggle, 1}}) {
                dv::GameObject* go = dv::GameObject::Create("Toggle", panel->transform());
                auto* t = go->AddComponent<dv::ui::Toggle>();
                t->SetIsOnWithoutNotify(true);
                *toggle = t;
                *image = go->AddComponent<dv::ui::Image>();
                (*image)->sprite = on;
                *label = dv::GameObject::Create("Label", go->transform())->AddComponent<dv::ui::Text>();
                (*label)->SetText("On");
                ToggleOptions* target = options;
                t->onValueChanged.AddListener([target, id = id](bool) { target->ChangeToggle(id); });
            }
        });
    }
    float Mixer(const char* parameter) const {
        float db = 123.0f;
        EXPECT_TRUE(mixer->GetFloat(parameter, db));
        return db;
    }

    std::shared_ptr<dv::AudioMixer> mixer = dv::AudioMixer::CreateDefault();
    std::shared_ptr<dv::Sprite> on = dv::Sprite::Create(std::make_shared<dv::Texture2D>(2, 2));
    std::shared_ptr<dv::Sprite> off = dv::Sprite::Create(std::make_shared<dv::Texture2D>(2, 2));
    AudioManager* audio = nullptr;
    dv::AudioSource* music = nullptr;
    UI* ui = nullptr;
    ToggleOptions* options = nullptr;
};

TEST_F(ToggleOptionsTest, CreationShowsTheStoredStateAndWritesNothing) {
    struct Case {
        const char* what;
        std::optional<int> musicMuted, sfxMuted;
        bool musicOn, soundOn;
    };
    const Case cases[] = {
        {"no keys: as the scene made them", std::nullopt, std::nullopt, true, true},
        {"music off", 1, 0, false, true},
        {"a mute key of 2 shows on", 2, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartEngine();
        dv::Prefs::DeleteAll();
        if (c.musicMuted) dv::Prefs::SetInt(dv::PREF_MUSIC_MUTED, *c.musicMuted);
        if (c.sfxMuted) dv::Prefs::SetInt(dv::PREF_SFX_MUTED, *c.sfxMuted);
        mixer->SetFloat(AudioManager::PARAM_MUSIC, 7.0f);  // a value only a write would change
        mixer->SetFloat(AudioManager::PARAM_SFX, 7.0f);
        // Created alone: no audio manager's scene start writes its keys here.
        BuildPanel();
        dv::DestroyImmediate(audio->gameObject());

        EXPECT_EQ(options->music->isOn(), c.musicOn);
        EXPECT_EQ(options->sound->isOn(), c.soundOn);
        EXPECT_EQ(options->textMusicToggle->text(), c.musicOn ? "On" : "Off");
        EXPECT_EQ(options->textSoundToggle->text(), c.soundOn ? "On" : "Off");
        EXPECT_EQ(options->imgToggleMusic->sprite, c.musicOn ? on : off);
        EXPECT_EQ(options->imgToggleSound->sprite, c.soundOn ? on : off);
        EXPECT_FALSE(dv::Prefs::HasKey(dv::PREF_MUSIC_VOLUME)) << "nothing is stored at creation";
        EXPECT_FALSE(dv::Prefs::HasKey(dv::PREF_SFX_VOLUME));
        EXPECT_EQ(dv::Prefs::HasKey(dv::PREF_MUSIC_MUTED), c.musicMuted.has_value());
        EXPECT_FLOAT_EQ(Mixer(AudioManager::PARAM_MUSIC), 7.0f) << "the mixer is not touched";
        EXPECT_FLOAT_EQ(Mixer(AudioManager::PARAM_SFX), 7.0f);
        EXPECT_FALSE(ui->audioEffects->isPlaying()) << "no click";
    }
}

TEST_F(ToggleOptionsTest, FlippingAToggleSwitchesItsGroupAndStoresIt) {
    BuildPanel();
    Step();
    ASSERT_TRUE(music->isPlaying());

    options->sound->SetIsOn(false);
    EXPECT_FALSE(ui->audioEffects->enabled()) << "the click source is switched off";
    EXPECT_FLOAT_EQ(Mixer(AudioManager::PARAM_SFX), -80.0f);
    EXPECT_FLOAT_EQ(dv::Prefs::GetFloat(dv::PREF_SFX_VOLUME), -80.0f);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_SFX_MUTED), 1);
    EXPECT_EQ(options->textSoundToggle->text(), "Off");
    EXPECT_EQ(options->imgToggleSound->sprite, off);
    EXPECT_FLOAT_EQ(Mixer(AudioManager::PARAM_MUSIC), 0.0f) << "music untouched";

    options->music->SetIsOn(false);
    EXPECT_FLOAT_EQ(Mixer(AudioManager::PARAM_MUSIC), -80.0f);
    EXPECT_FLOAT_EQ(dv::Prefs::GetFloat(dv::PREF_MUSIC_VOLUME), -80.0f);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_MUSIC_MUTED), 1);
    EXPECT_EQ(options->textMusicToggle->text(), "Off");
    EXPECT_TRUE(music->isPlaying()) << "only its group is silenced";

    options->sound->SetIsOn(true);
    options->music->SetIsOn(true);
    EXPECT_TRUE(ui->audioEffects->enabled());
    EXPECT_FLOAT_EQ(Mixer(AudioManager::PARAM_SFX), 0.0f);
    EXPECT_FLOAT_EQ(Mixer(AudioManager::PARAM_MUSIC), 0.0f);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_SFX_MUTED), 0);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_MUSIC_MUTED), 0);
    EXPECT_EQ(options->textMusicToggle->text(), "On");
}

}  // namespace
