// What a scene's build holds on to: a model stays while the scenes that ask for it are loaded
// (built once across them, even while no copy shows it) and goes with the first scene that does
// not; music no source plays any more goes at a scene change and is made again when asked, and
// the music of a scene being left goes before the next scene's is made.
#include "content/build/SceneBlocks.h"
#include "content/sound/SoundBank.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/render/MeshBuilder.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SceneAssetsTest, AModelStaysWhileScenesAskForItAndGoesWithTheFirstThatDoesNot) {
    int builds = 0;
    const auto box = [&] {
        ++builds;
        return dv::MeshBuilder::Box({1, 1, 1}, {1, 0, 0, 1});
    };
    content::BeginSceneAssets();
    const std::weak_ptr<const dv::Mesh> mesh = content::Cached("test box", box);
    content::EndSceneAssets();
    ASSERT_FALSE(mesh.expired()) << "held by its scene with no copy out";
    EXPECT_EQ(content::Cached("test box", box), mesh.lock()) << "a copy spawned later shares it";

    content::BeginSceneAssets();  // the next scene asks for it too
    EXPECT_EQ(content::Cached("test box", box), mesh.lock());
    content::EndSceneAssets();
    EXPECT_EQ(builds, 1);

    dv::SharedMesh shown = mesh.lock();  // a copy that outlives the scenes
    content::BeginSceneAssets();
    content::EndSceneAssets();
    EXPECT_FALSE(mesh.expired()) << "a copy still showing it keeps it";
    shown.reset();
    EXPECT_TRUE(mesh.expired()) << "gone with the first scene that did not ask for it";

    content::BeginSceneAssets();
    EXPECT_FALSE(content::Cached("test box", box)->empty());
    content::EndSceneAssets();
    EXPECT_EQ(builds, 2) << "made again when a later scene asks";
}

TEST(SceneAssetsTest, MusicNoSourcePlaysGoesAtASceneChange) {
    content::SoundBank& bank = content::SoundBank::Get();
    content::SoundBank::Clip playing = bank.GameOverMusic();
    const std::weak_ptr<dv::AudioClip> music = playing;
    bank.ReleaseUnusedMusic();
    EXPECT_EQ(bank.GameOverMusic(), playing) << "kept while a source holds it";
    playing.reset();
    bank.ReleaseUnusedMusic();
    EXPECT_TRUE(music.expired());
    EXPECT_TRUE(bank.GameOverMusic()) << "made again when asked";
}

class LeavingMusicTest : public dv::test::EngineFixture {};

// The menu plays its loop and, as in the tutorial, the run's music already sounds: making room
// for the run stops the menu's loop and lets go of it, and keeps the run's playing.
TEST_F(LeavingMusicTest, TheSceneLeftStopsAndLetsGoOfMusicTheNextDoesNotUse) {
    content::SoundBank& bank = content::SoundBank::Get();
    const auto speaker = [](content::SoundBank::Clip clip) {
        auto* source = dv::GameObject::Create("Speaker")->AddComponent<dv::AudioSource>();
        source->clip = std::move(clip);
        source->loop = true;
        source->Play();
        return source;
    };
    dv::AudioSource* menu = speaker(bank.MenuMusic());
    dv::AudioSource* run = speaker(bank.RunMusic());
    const std::weak_ptr<dv::AudioClip> menuMusic = menu->clip;
    Step(2);
    ASSERT_TRUE(menu->isPlaying());

    bank.LeaveMusicFor({content::SoundBank::Music::Run, content::SoundBank::Music::GameOver});
    EXPECT_FALSE(menu->isPlaying());
    EXPECT_FALSE(menu->clip);
    EXPECT_TRUE(menuMusic.expired()) << "no voice, source or bank keeps the menu's loop";
    EXPECT_TRUE(run->isPlaying());
    EXPECT_EQ(run->clip, bank.RunMusic());
    EXPECT_EQ(dv::Audio::playingVoiceCount(), 1);

    bank.LeaveMusicFor({content::SoundBank::Music::Menu});  // and back to the menu
    EXPECT_FALSE(run->isPlaying());
    EXPECT_TRUE(bank.MenuMusic()) << "made again when the menu asks";
}

}  // namespace
