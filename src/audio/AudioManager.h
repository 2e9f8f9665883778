#pragma once
// AudioManager: the game's music and sound-effect players and the mixer's three volume
// groups. At every scene start it applies the stored volumes and mute keys to the mixer;
// each change it makes is stored, so the next scene and the next launch start the same way.
// Other classes play, stop and restart the sources directly.
//
//   if (AudioManager* am = AudioManager::instance) am->sfxCoin->Play();

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>

namespace dv {
class AudioSource;
class AudioMixer;
}  // namespace dv
class SoundArray;

class AudioManager : public dv::Component {
public:
    // The newest manager wins; a destroyed one reads as absent.
    static dv::Ref<AudioManager> instance;

    static constexpr char PARAM_MASTER[] = "MasterVol";
    static constexpr char PARAM_MUSIC[] = "MusicVol";
    static constexpr char PARAM_SFX[] = "SFXVol";
    static constexpr float VOLUME_ON = 0.0f;
    static constexpr float VOLUME_OFF = -80.0f;

    dv::Ref<dv::AudioSource> menuMusic;
    dv::Ref<dv::AudioSource> gameMusic;
    dv::Ref<dv::AudioSource> gameOverMusic;
    dv::Ref<dv::AudioSource> sfxCoin;
    dv::Ref<dv::AudioSource> sfxChestCoin;
    dv::Ref<dv::AudioSource> sfxJump;
    dv::Ref<dv::AudioSource> sfxHit;
    dv::Ref<dv::AudioSource> sfxInfected;
    dv::Ref<dv::AudioSource> sfxSwipe;
    dv::Ref<dv::AudioSource> sfxEat;
    dv::Ref<dv::AudioSource> sfxNumberCount;
    dv::Ref<dv::AudioSource> sfxPrize;
    dv::Ref<SoundArray> shuffleSwipe;
    dv::Ref<SoundArray> shuffleSlide;
    bool soundMuted = false;
    dv::Ref<dv::GameObject> mutedImg;
    std::shared_ptr<dv::AudioMixer> audioMixer;

    void Awake() override;
    void Start() override;

    void MuteAll();
    void UnMuteAll();
    void SoundOnOff();
    void SetMusicOff();
    void SetMusicOn();
    void SetSFXOff();
    void SetSFXOn();
    void StopMusic();

private:
    void SetMixer(const char* parameter, float decibels);
};
