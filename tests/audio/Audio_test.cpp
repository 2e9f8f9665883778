// Audio: the stored volumes and mute keys applied at a scene start, the mute toggle, and the
// random-clip players (a one-off clip, and the shuffle that follows the run's movement).

#include "audio/AudioManager.h"
#include "audio/SoundArray.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"
#include "run/GameManager.h"
#include "support/EngineFixture.h"

#include <optional>

namespace {

constexpr float ON = 0.0f;
constexpr float OFF = -80.0f;

class AudioManagerTest : public dv::test::EngineFixture {
protected:
    void StartScene() {
        Build([&] {
            icon = dv::GameObject::Create("MutedIcon");
            icon->SetActive(false);
            manager = dv::GameObject::Create("Audio")->AddComponent<AudioManager>();
            manager->audioMixer = mixer;
            manager->mutedImg = icon;
        });
        Step();
    }
    float Mixer(const char* parameter) const {
        float db = 123.0f;
        EXPECT_TRUE(mixer->GetFloat(parameter, db));
        return db;
    }

    std::shared_ptr<dv::AudioMixer> mixer = dv::AudioMixer::CreateDefault();
    dv::GameObject* icon = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, StoredSettingsAreAppliedAtSceneStart) {
    struct Stored {
        std::optional<float> master, music, sfx;
        std::optional<int> soundMuted, musicMuted, sfxMuted;
    };
    struct Case {
        const char* what;
        Stored stored;
        float master, music, sfx;  // mixer afterwards, and the stored volumes
        bool muted;
    };
    const Case cases[] = {
        {"first launch", {}, ON, ON, ON, false},
        {"all muted", {ON, ON, ON, 1, 0, 0}, OFF, ON, ON, true},
        {"effects off with an on volume stored", {ON, ON, ON, 0, 0, 1}, ON, ON, OFF, false},
        {"music off", {ON, ON, ON, 0, 1, 0}, ON, OFF, ON, false},
        {"a mute key other than 1 is not muted", {ON, ON, ON, 2, 7, -1}, ON, ON, ON, false},
        {"the mute key wins over a stored volume", {ON, OFF, OFF, 0, 0, 0}, ON, ON, ON, false},
        // MuteAll interrupted between its two writes: the master follows the mute key.
        {"master -80 stored but not muted", {OFF, ON, ON, 0, 0, 0}, ON, ON, ON, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dv::Prefs::DeleteAll();
        mixer = dv::AudioMixer::CreateDefault();
        mixer->SetFloat(AudioManager::PARAM_MASTER, -10.0f);  // a mixer value of its own
        const Stored& s = c.stored;
        if (s.master) dv::Prefs::SetFloat(dv::PREF_MASTER_VOLUME, *s.master);
        if (s.music) dv::Prefs::SetFloat(dv::PREF_MUSIC_VOLUME, *s.music);
        if (s.sfx) dv::Prefs::SetFloat(dv::PREF_SFX_VOLUME, *s.sfx);
        if (s.soundMuted) dv::Prefs::SetInt(dv::PREF_SOUND_MUTED, *s.soundMuted);
        if (s.musicMuted) dv::Prefs::SetInt(dv::PREF_MUSIC_MUTED, *s.musicMuted);
        if (s.sfxMuted) dv::Prefs::SetInt(dv::PREF_SFX_MUTED, *s.sfxMuted);
        StartScene();

        EXPECT_FLOAT_EQ(Mixer(AudioManager::PARAM_MASTER), c.master);
        EXPECT_FLOAT_EQ(Mixer(AudioManager::PARAM_MUSIC), c.music);
        EXPECT_FLOAT_EQ(Mixer(AudioManager::PARAM_SFX), c.sfx);
        EXPECT_FLOAT_EQ(dv::Prefs::GetFloat(dv::PREF_MASTER_VOLUME, 99.0f), c.master);
        EXPECT_FLOAT_EQ(dv::Prefs::GetFloat(dv::PREF_MUSIC_VOLUME, 99.0f), c.music);
        EXPECT_FLOAT_EQ(dv::Prefs::GetFloat(dv::PREF_SFX_VOLUME, 99.0f), c.sfx);
        for (const char* key : {dv::PREF_SOUND_MUTED, dv::PREF_MUSIC_MUTED, dv::PREF_SFX_MUTED})
            EXPECT_TRUE(dv::Prefs::HasKey(key)) << key;
        EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_SOUND_MUTED), c.muted ? 1 : 0);
        EXPECT_EQ(manager->soundMuted, c.muted);
        EXPECT_EQ(icon->activeSelf(), c.muted);
        dv::DestroyImmediate(manager->gameObject());
        dv::DestroyImmediate(icon);
    }
}

TEST_F(AudioManagerTest, TheToggleMutesAndRestoresEverything) {
    dv::Prefs::SetInt(dv::PREF_SOUND_MUTED, 1);
    StartScene();
    ASSERT_TRUE(icon->activeSelf());
    manager->SoundOnOff();
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_FALSE(manager->soundMuted);
    EXPECT_FLOAT_EQ(Mixer(AudioManager::PARAM_MASTER), ON);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_SOUND_MUTED), 0);
    EXPECT_FLOAT_EQ(dv::Prefs::GetFloat(dv::PREF_MASTER_VOLUME, 99.0f), ON);
    manager->SoundOnOff();
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_FLOAT_EQ(Mixer(AudioManager::PARAM_MASTER), OFF);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_SOUND_MUTED), 1);

    StartEngine();  // the next launch starts muted
    mixer = dv::AudioMixer::CreateDefault();
    StartScene();
    EXPECT_TRUE(manager->soundMuted);
    EXPECT_FLOAT_EQ(Mixer(AudioManager::PARAM_MASTER), OFF);
}

TEST_F(AudioManagerTest, StopMusicStopsTheThreeMusicSourcesOnly) {
    StartScene();
    auto clip = dv::AudioClip::FromSamples("loop", std::vector<float>(22050, 0.1f), 22050, 1);
    auto make = [&](const char* name) {
        auto* s = dv::GameObject::Create(name)->AddComponent<dv::AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->Play();
        return s;
    };
    manager->menuMusic = make("menu");
    manager->gameMusic = make("game");
    manager->gameOverMusic = make("over");
    manager->sfxCoin = make("coin");
    manager->StopMusic();
    EXPECT_FALSE(manager->menuMusic->isPlaying());
    EXPECT_FALSE(manager->gameMusic->isPlaying());
    EXPECT_FALSE(manager->gameOverMusic->isPlaying());
    EXPECT_TRUE(manager->sfxCoin->isPlaying());
    manager->gameMusic = nullptr;  // a scene without one of them
    manager->StopMusic();
}

class SoundArrayTest : public dv::test::EngineFixture {
protected:
    static constexpr float CLIP_SECONDS = 0.5f;

    // The scene's controller, whose canMove the shuffle follows. A menu controller, so that
    // its own frame step leaves canMove to the test.
    void SetMoving(bool moving) { gm->canMove = moving; }

    SoundArray* Make(bool loop, int clipCount = 3) {
        SoundArray* a = nullptr;
        Build([&] {
            gm = dv::GameObject::Create("GameManager")->AddComponent<GameManager>();
            gm->isOnGamplay = false;
            auto* go = dv::GameObject::Create("Shuffle");
            auto* source = go->AddComponent<dv::AudioSource>();
            a = go->AddComponent<SoundArray>();
            a->source = source;
            a->soundLoop = loop;
            for (int i = 0; i < clipCount; ++i)
                a->clips.push_back(
                    dv::AudioClip::FromSamples("clip" + std::to_string(i), std::vector<float>(11025, 0.1f), 22050, 1));
        });
        return a;
    }
    GameManager* gm = nullptr;
    bool IsOneOf(const SoundArray& a, const std::shared_ptr<dv::AudioClip>& clip) {
        for (const auto& c : a.clips)
            if (c == clip) return true;
        return false;
    }
};

TEST_F(SoundArrayTest, AOneOffArrayLoadsAClipAtStartAndPlaysOnDemand) {
    SoundArray* a = Make(false);
    Step();
    EXPECT_TRUE(IsOneOf(*a, a->source->clip)) << "a clip is put in place";
    EXPECT_FALSE(a->source->isPlaying()) << "but not played";
    a->StartNormalMusic();
    EXPECT_TRUE(a->source->isPlaying());
    EXPECT_TRUE(IsOneOf(*a, a->source->clip));
    EXPECT_FALSE(a->shuffling());
}

TEST_F(SoundArrayTest, TheShuffleEndsAtTheEndOfTheFirstClipThatFinishesWhileTheRunStands) {
    SoundArray* a = Make(true);
    SetMoving(false);  // before the first touch
    Step();
    EXPECT_TRUE(a->source->isPlaying());
    Simulate(CLIP_SECONDS - 0.1);
    EXPECT_TRUE(a->shuffling()) << "the first clip is still playing";
    Simulate(0.2);
    EXPECT_FALSE(a->shuffling());
    Simulate(1.0);
    EXPECT_FALSE(a->source->isPlaying()) << "nothing follows the first clip";
}

TEST_F(SoundArrayTest, TheShuffleGoesOnWhileTheRunMovesAndComesBackAfterAStop) {
    SoundArray* a = Make(true);
    SetMoving(true);
    Step();
    Simulate(CLIP_SECONDS * 4);
    EXPECT_TRUE(a->shuffling());
    EXPECT_TRUE(a->source->isPlaying()) << "clip after clip while the run moves";

    // A hit: the clip playing then is the last one...
    Simulate(CLIP_SECONDS / 2 + 0.05);  // into the fifth clip
    SetMoving(false);
    Simulate(CLIP_SECONDS / 2 - 0.1);
    EXPECT_TRUE(a->shuffling()) << "the clip playing at the hit plays to its end";
    Simulate(0.2);
    EXPECT_FALSE(a->shuffling());
    Simulate(2.0);
    EXPECT_FALSE(a->source->isPlaying());

    // ...until the revived run moves again.
    SetMoving(true);
    Step();
    EXPECT_TRUE(a->shuffling());
    EXPECT_TRUE(a->source->isPlaying());
    Simulate(CLIP_SECONDS * 3);
    EXPECT_TRUE(a->source->isPlaying());
    SetMoving(false);
}

TEST_F(SoundArrayTest, TheMenusShuffleStopsAfterOneClipWhateverTheLastRunLeftBehind) {
    // The run scene was left while its world moved; the menu's controller never copies its
    // own state into the class-wide flag, so only the controller's canMove tells.
    GameManager::_canMove = true;
    SoundArray* a = Make(true);
    SetMoving(false);
    Step();
    Simulate(CLIP_SECONDS + 0.1);
    EXPECT_FALSE(a->shuffling());
    Simulate(2.0);
    EXPECT_FALSE(a->source->isPlaying()) << "one clip in the menu, then silence";
}

TEST_F(SoundArrayTest, AnEmptyListOrMissingSourceIsSilentNotBroken) {
    SoundArray* a = Make(true, 0);
    SetMoving(true);
    Step(3);
    EXPECT_FALSE(a->shuffling());
    a->StartNormalMusic();
    EXPECT_FALSE(a->source->isPlaying());
    a->source = nullptr;
    a->clips.push_back(dv::AudioClip::FromSamples("c", std::vector<float>(100, 0.0f), 22050, 1));
    a->StartNormalMusic();
    Step(3);
    EXPECT_FALSE(a->shuffling());
    SetMoving(false);
}

}  // namespace
