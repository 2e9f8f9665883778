// What a scene's build holds on to: a model stays while the scenes that ask for it are loaded
// (built once across them, even while no copy shows it) and goes with the first scene that does
// not; music no source plays any more goes at a scene change and is made again when asked.
#include "content/build/SceneBlocks.h"
#include "content/sound/SoundBank.h"
#include "platform/render/MeshBuilder.h"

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

}  // namespace
