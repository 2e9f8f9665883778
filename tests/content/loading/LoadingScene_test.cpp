// The loading screen the game opens on: a bar that follows the background load to the next
// scene (the tutorial at the first launch, the menu afterwards), and a load that fails: a
// window that says why, whose Retry answers the pointer at its centre and the keyboard.
#include "content/loading/LoadingScene.h"
#include "content/Scenes.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/Ui.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

using dv::GameObject;

class LoadingSceneTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::Screen::SetSize(1280, 720);
        content::RegisterScenes();
    }
    static GameObject* Named(const std::string& name) {
        for (const auto& go : dv::Engine::Current().objects())
            if (go->name == name && !go->destroyRequested()) return go.get();
        return nullptr;
    }
    static bool Shown(const std::string& name) {
        GameObject* go = Named(name);
        return go && go->activeInHierarchy();
    }
    void TapCentre(const std::string& name) {
        GameObject* go = Named(name);
        ASSERT_TRUE(go && go->activeInHierarchy()) << name;
        const dv::Vector2 centre = dv::ui::RectTransform::Of(go)->WorldRect().center();
        const dv::ui::Graphic* hit = dv::ui::EventSystem::HitTest(centre);
        ASSERT_TRUE(hit && (hit->gameObject() == go || hit->transform()->IsChildOf(go->transform())))
            << name << " is not what the pointer meets at its centre";
        PointerDown(centre);
        Step();
        PointerUp();
        Step();
    }
    // Frames until the loading screen has gone; the bar's values on the way.
    std::vector<float> LoadThrough() {
        std::vector<float> shown;
        for (int i = 0; i < 60 && dv::SceneManager::GetActiveScene().name == content::LOADING_SCENE; ++i) {
            if (GameObject* bar = Named("LoadingBar")) {
                const float v = bar->GetComponent<dv::ui::Slider>()->value();
                const std::string status = Named("Status")->GetComponent<dv::ui::Text>()->text();
                EXPECT_EQ(status, "Loading " + std::to_string(int(std::lround(v * 100))) + "%");
                shown.push_back(v);
            }
            Step();
        }
        return shown;
    }
};

TEST_F(LoadingSceneTest, TheBarFollowsTheLoadToTheTutorialThenToTheMenu) {
    ASSERT_TRUE(dv::SceneManager::LoadSceneNow(content::LOADING_SCENE));
    EXPECT_TRUE(Shown("Title"));
    std::vector<float> shown = LoadThrough();
    EXPECT_EQ(dv::SceneManager::GetActiveScene().name, content::TUTORIAL_SCENE) << "the very first launch";
    ASSERT_GE(shown.size(), 3u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.front(), 0.0f);
    EXPECT_GE(std::set<float>(shown.begin(), shown.end()).size(), 3u) << "it moved in steps with the load";

    StartEngine();  // the next launch
    dv::Screen::SetSize(1280, 720);
    content::RegisterScenes();
    ASSERT_TRUE(dv::SceneManager::LoadSceneNow(content::LOADING_SCENE));
    LoadThrough();
    const bool menu = dv::SceneManager::IsRegistered(content::MENU_SCENE);
    EXPECT_EQ(dv::SceneManager::GetActiveScene().name, menu ? content::MENU_SCENE : content::RUN_SCENE);
}

TEST_F(LoadingSceneTest, AFailedLoadSaysWhyAndRetriesByPointerOrKey) {
    dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
    dv::SceneManager::Register("Screen", 9, [] {
        content::BuildLoadingScene({.introLoading = true, .scene = "Shop", .sceneTutorial = content::TUTORIAL_SCENE});
    });
    ASSERT_TRUE(dv::SceneManager::LoadSceneNow("Screen"));
    Step(3);
    ASSERT_TRUE(Shown("LoadFailed")) << "never a screen stuck at a bar that does not move";
    EXPECT_EQ(Named("Reason")->GetComponent<dv::ui::Text>()->text(),
              "Could not load Shop: there is no scene called 'Shop'.");
    EXPECT_EQ(Named("Status")->GetComponent<dv::ui::Text>()->text(), "Loading stopped");

    dv::Input::FeedKey(dv::Key::Return, true);  // Retry is the window's default button
    Step();
    dv::Input::FeedKey(dv::Key::Return, false);
    Step(3);
    EXPECT_TRUE(Shown("LoadFailed")) << "tried again, and failed again";

    dv::SceneManager::Register("Shop", 10, [] { GameObject::Create("shop"); });
    TapCentre("RetryButton");
    Step(3);
    EXPECT_EQ(dv::SceneManager::GetActiveScene().name, "Shop");
}

}  // namespace
