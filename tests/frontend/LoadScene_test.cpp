// The loading screen's choice of the next scene (the tutorial at the very first launch of the
// intro screen, the normal scene otherwise) and a load that fails: the routine ends instead of
// waiting for ever, and a retry loads the scene once it can be loaded.
#include "frontend/LoadScene.h"
#include "persistence/PrefKeys.h"
#include "run/GameManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class LoadSceneTest : public dv::test::EngineFixture {
protected:
    void RegisterTargets() {
        dv::SceneManager::Register("Menu", 1, [] { dv::GameObject::Create("menu"); });
        dv::SceneManager::Register("Tutorial", 3, [] { dv::GameObject::Create("tutorial"); });
    }
    // A loading screen as a scene: its run controller decides on creation whether this is the
    // first launch, the loader reads that when the scene starts.
    void LoadingScreen(bool intro, const std::string& scene = "Menu") {
        RegisterTargets();
        dv::SceneManager::Register("Loading", 2, [=, this] {
            auto* gm = dv::GameObject::Create("GameManager")->AddComponent<GameManager>();
            gm->isOnGamplay = false;
            loader = dv::GameObject::Create("Loader")->AddComponent<LoadScene>();
            loader->introLoading = intro;
            loader->scene = scene;
            loader->sceneTutorial = "Tutorial";
        });
        dv::SceneManager::LoadScene("Loading");
        Step();
    }
    // Frames until a scene other than the loading screen is up.
    std::string Next() {
        for (int i = 0; i < 30 && dv::SceneManager::GetActiveScene().name == "Loading"; ++i) Step();
        return dv::SceneManager::GetActiveScene().name;
    }
    LoadScene* loader = nullptr;
};

TEST_F(LoadSceneTest, TheIntroScreenSendsOnlyTheFirstLaunchToTheTutorial) {
    LoadingScreen(true);
    EXPECT_EQ(Next(), "Tutorial") << "no tutorial flag yet: the very first launch";
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_IS_TUTORIAL), 1);

    StartEngine();  // the next launch, on the same data folder
    LoadingScreen(true);
    EXPECT_EQ(Next(), "Menu");
}

TEST_F(LoadSceneTest, AnotherLoadingScreenLoadsItsSceneEvenOnTheFirstLaunch) {
    LoadingScreen(false);
    EXPECT_EQ(Next(), "Menu");
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_IS_TUTORIAL), 1) << "the first launch was still seen";
}

TEST_F(LoadSceneTest, AFailedLoadEndsAndARetryLoadsTheSceneOnceItIsThere) {
    dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
    LoadingScreen(true, "Shop");
    Step(5);
    EXPECT_EQ(dv::SceneManager::GetActiveScene().name, "Loading") << "the screen stays up";
    ASSERT_TRUE(loader->operation().failed());
    EXPECT_EQ(loader->loading(), "Shop");
    EXPECT_EQ(loader->operation().error(), "there is no scene called 'Shop'");

    loader->Retry();
    Step(5);
    EXPECT_TRUE(loader->operation().failed()) << "still not there";
    dv::SceneManager::Register("Shop", 4, [] { dv::GameObject::Create("shop"); });
    loader->Retry();
    EXPECT_EQ(Next(), "Shop");
}

}  // namespace
