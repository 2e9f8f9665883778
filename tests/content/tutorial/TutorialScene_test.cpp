// The tutorial scene as a player meets it: the lessons in order along the stretch, each
// answered through the real input (the lesson's key, or a tap at the centre of the window's
// button), a bar that never runs empty, the ordinary run that follows, a player who does not
// answer, and the skip by pointer and by key.
#include "achievements/AchievementManager.h"
#include "content/Scenes.h"
#include "content/tutorial/TutorialStretch.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/input/Gamepad.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/Ui.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"
#include "support/LabelFit.h"
#include "tutorial/TutorialManager.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

using dv::GameObject;
using dv::SwipeDirection;

class TutorialSceneTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::Screen::SetSize(1280, 720);
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 1);  // as the loading screen leaves it on a first launch
        content::RegisterScenes();
        dv::SceneManager::LoadScene(content::TUTORIAL_SCENE);
        Step(3);
        gm = GameManager::instance.get();
        tutorial = TutorialManager::instance.get();
        ASSERT_TRUE(gm && tutorial && PlayerController::instance);
        ASSERT_TRUE(gm->isTutorial);
    }
    void TearDown() override {
        dv::Time::SetTimeScale(1.0f);
        EngineFixture::TearDown();
    }

    static GameObject* Named(const std::string& name) {
        for (const auto& go : dv::Engine::Current().objects())
            if (go->name == name && !go->destroyRequested()) return go.get();
        return nullptr;
    }
    // A tap at the centre of the named control, through the pointer and the UI's hit test.
    void Tap(const std::string& name) {
        GameObject* go = Named(name);
        ASSERT_TRUE(go && go->activeInHierarchy()) << name << " is not on screen";
        const dv::Vector2 centre = dv::ui::RectTransform::Of(go)->WorldRect().center();
        const dv::ui::Graphic* hit = dv::ui::EventSystem::HitTest(centre);
        ASSERT_TRUE(hit) << name << ": nothing takes the pointer at its centre";
        ASSERT_TRUE(hit->gameObject() == go || hit->transform()->IsChildOf(go->transform()))
            << name << " is covered by " << hit->gameObject()->name;
        PointerDown(centre);
        Step();
        PointerUp();
        Step();
    }
    void Key(dv::Key key) {
        dv::Input::FeedKey(key, true);
        Step();
        dv::Input::FeedKey(key, false);
        Step();
    }
    void Pad(dv::GamepadButton button) {
        dv::Input::FeedGamepadButton(button, true);
        Step();
        dv::Input::FeedGamepadButton(button, false);
        Step();
    }
    void StartRun() {
        PointerDown();
        Step();
        PointerUp();
        Step();
        ASSERT_TRUE(gm->canMove);
    }
    // The lesson whose window is open, or -1.
    int OpenLesson() const {
        const GameObject* w = tutorial->isActiveAndEnabled() ? tutorial->OpenWindow() : nullptr;
        return w ? tutorial->indexSwitch : -1;
    }
    float Fear() const { return FearSystem::instance->fearBar->value(); }
    // Spawned hazards, coin groups and people: the lane spawners' copies stand at the top level.
    static int Spawned() {
        int n = 0;
        for (const auto& go : dv::Engine::Current().objects())
            if (!go->transform()->parent() && !go->destroyRequested() &&
                (go->CompareTag("Hazard") || go->CompareTag("BigHazard") || go->CompareTag("Infected") ||
                 go->name.rfind("Coins", 0) == 0))
                ++n;
        return n;
    }

    // Every button's label on one line, at window shapes from an upright phone to 21:9.
    static void ExpectLabelsFit(const std::string& when) {
        for (auto [w, h] : {std::pair{405, 720}, {1280, 720}, {2560, 1080}}) {
            dv::Screen::SetSize(w, h);
            for (const std::string& wrapped : dv::test::WrappedButtonLabels())
                ADD_FAILURE() << when << " at " << w << "x" << h << ": " << wrapped;
        }
        dv::Screen::SetSize(1280, 720);
    }

    // The fear bar's warning, when it shows, stays clear of the open lesson window's card and
    // pointer at window shapes from an upright phone to 21:9.
    static void ExpectWarningReadable(int lesson) {
        const dv::Transform* warning = Named("FearWarning")->transform()->Find("Card");
        if (!warning || !warning->gameObject()->activeInHierarchy()) return;
        const dv::Transform* window = Named("TutorialWindow" + std::to_string(lesson))->transform();
        for (auto [w, h] : {std::pair{405, 720}, {1280, 720}, {2560, 1080}}) {
            dv::Screen::SetSize(w, h);
            const dv::ui::Rect banner = dv::ui::RectTransform::Of(warning->gameObject())->WorldRect();
            for (const char* part : {"Card", "PointsAtBar"}) {
                const dv::Transform* t = window->Find(part);
                if (!t || !t->gameObject()->activeInHierarchy()) continue;
                const dv::ui::Rect both = dv::ui::RectTransform::Of(t->gameObject())->WorldRect().Intersect(banner);
                EXPECT_TRUE(both.width < 0.5f || both.height < 0.5f)
                    << "lesson " << lesson << " at " << w << "x" << h << ": its " << part << " covers the warning";
            }
        }
        dv::Screen::SetSize(1280, 720);
    }

    bool RunUntilLesson(double seconds = 10.0) {
        for (double t = 0; t < seconds; t += frameTime) {
            if (OpenLesson() >= 0) return true;
            Step();
        }
        return false;
    }

    GameManager* gm = nullptr;
    TutorialManager* tutorial = nullptr;
};

// Each lesson answered the way its window says, with one pair of hands: the pointer (the fear
// windows' buttons tapped at their centre, swipes by the arrow keys), the keyboard alone (Enter
// presses each fear window's default button), or a gamepad alone (A starts and presses, the
// D-pad swipes).
enum class Hands { Pointer, Keyboard, Gamepad };
class TutorialAnswersTest : public TutorialSceneTest, public ::testing::WithParamInterface<Hands> {};

TEST_P(TutorialAnswersTest, EveryLessonAnsweredAsAPlayerWouldAndTheRunGoesOn) {
    const Hands hands = GetParam();
    const std::map<SwipeDirection, dv::Key> keys{{SwipeDirection::Up, dv::Key::Up},
                                                 {SwipeDirection::Down, dv::Key::Down},
                                                 {SwipeDirection::Left, dv::Key::Left},
                                                 {SwipeDirection::Right, dv::Key::Right}};
    const std::map<SwipeDirection, dv::GamepadButton> dpad{{SwipeDirection::Up, dv::GamepadButton::DpadUp},
                                                           {SwipeDirection::Down, dv::GamepadButton::DpadDown},
                                                           {SwipeDirection::Left, dv::GamepadButton::DpadLeft},
                                                           {SwipeDirection::Right, dv::GamepadButton::DpadRight}};
    ExpectLabelsFit("before the start");
    if (hands == Hands::Gamepad) {
        Pad(dv::GamepadButton::South);
        ASSERT_TRUE(gm->canMove) << "A starts the run";
    } else {
        StartRun();
    }
    std::vector<int> lessons;
    float lowest = Fear(), afterLowLesson = 0.0f;
    for (double t = 0; t < 40.0 && gm->isTutorial; t += frameTime) {
        const int open = OpenLesson();
        if (open >= 0) {
            lessons.push_back(open);
            Simulate(0.6);  // the slow-down has come to a standstill
            EXPECT_EQ(dv::Time::timeScale(), 0.0f) << "lesson " << open;
            ASSERT_TRUE(Named("TutorialWindow" + std::to_string(open))->activeInHierarchy());
            ExpectLabelsFit("lesson " + std::to_string(open));
            ExpectWarningReadable(open);
            const content::TutorialLessonBox& box = content::TutorialLessonBoxes()[lessons.size() - 1];
            ASSERT_EQ(box.index, open) << "the lessons come in the stretch's order";
            if (box.swipe) {
                if (hands == Hands::Gamepad)
                    Pad(dpad.at(*box.swipe));
                else
                    Key(keys.at(*box.swipe));
            } else {
                const float shown = open == TutorialManager::FEAR_FULL_LESSON ? FearSystem::instance->maxValue
                                                                              : FearSystem::TUTORIAL_LOW_VALUE;
                EXPECT_EQ(Fear(), shown) << "lesson " << open << " set the bar before its window";
                if (hands == Hands::Keyboard)
                    Key(dv::Key::Return);
                else if (hands == Hands::Gamepad)
                    Pad(dv::GamepadButton::South);
                else
                    Tap(open == TutorialManager::FEAR_FULL_LESSON ? "FearBarButton" : "FearBarButtonPartTwo");
            }
            EXPECT_EQ(OpenLesson(), -1) << "lesson " << open << " answered";
            EXPECT_EQ(dv::Time::timeScale(), 1.0f);
            if (open == TutorialManager::FEAR_LOW_LESSON) afterLowLesson = Fear();
        }
        ASSERT_FALSE(PlayerController::instance->hazardColider) << "the tutorial cannot be lost";
        lowest = std::min(lowest, Fear());
        EXPECT_EQ(Spawned(), 0) << "the lane spawners wait for the tutorial to end";
        Step();
    }
    EXPECT_THAT(lessons, ::testing::ElementsAre(0, 1, 2, 3, 4, 5, 6));
    ASSERT_FALSE(gm->isTutorial) << "lesson 7 ended it";
    EXPECT_GT(lowest, 15.0f);
    EXPECT_GT(FearSystem::instance->lerpDecrease, afterLowLesson) << "the people after the low bar filled it again";
    EXPECT_GE(gm->infectedCollected, 8) << "every person of the stretch stands in the runner's lane";
    EXPECT_GT(gm->runCoins, 20) << "and the coins too";
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_IS_TUTORIAL), 0);
    EXPECT_TRUE(AchievementManager::instance->IsUnlocked(static_cast<int32_t>(Achievements::Tutorial)));
    EXPECT_FALSE(Named("SkipTutorialButton")->activeInHierarchy());
    EXPECT_TRUE(PlayerController::instance->canSwipe);

    // An ordinary run from here: the runner answers to his swipes and the spawners start.
    PlayerController* runner = PlayerController::instance.get();
    const bool right = runner->onRightLane;
    Key(right ? dv::Key::Left : dv::Key::Right);
    EXPECT_NE(runner->onRightLane, right);
    runner->invincibleTimer = 1000.0f;
    Simulate(6.0);
    EXPECT_GT(Spawned(), 0);
}

INSTANTIATE_TEST_SUITE_P(Hands, TutorialAnswersTest, ::testing::Values(Hands::Pointer, Hands::Keyboard, Hands::Gamepad),
                         [](const auto& info) {
                             return info.param == Hands::Pointer    ? "ByPointer"
                                    : info.param == Hands::Keyboard ? "ByKeys"
                                                                    : "ByGamepad";
                         });

TEST_F(TutorialSceneTest, APlayerWhoDoesNotAnswerWaitsAtTheFirstLessonUnharmed) {
    StartRun();
    ASSERT_TRUE(RunUntilLesson());
    Simulate(0.6);
    const float distance = gm->distanceCovered;
    Key(dv::Key::Up);  // the wrong swipe
    Key(dv::Key::Space);
    Simulate(30.0);
    EXPECT_EQ(OpenLesson(), 0);
    EXPECT_EQ(gm->distanceCovered, distance);
    EXPECT_FALSE(PlayerController::instance->hazardColider);
    EXPECT_TRUE(gm->isTutorial);
}

TEST_F(TutorialSceneTest, SkippingRestartsAsAnOrdinaryRunByPointerKeyOrGamepad) {
    for (Hands hands : {Hands::Pointer, Hands::Keyboard, Hands::Gamepad}) {
        SCOPED_TRACE(hands == Hands::Pointer ? "pointer" : hands == Hands::Keyboard ? "Tab" : "gamepad Back");
        if (hands != Hands::Pointer) {
            dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 1);
            dv::SceneManager::LoadScene(content::TUTORIAL_SCENE);
            Step(3);
            gm = GameManager::instance.get();
            ASSERT_TRUE(gm->isTutorial);
        }
        StartRun();
        Simulate(1.0);
        const dv::Ref<GameManager> skipped = gm;
        if (hands == Hands::Keyboard)
            Key(dv::Key::Tab);
        else if (hands == Hands::Gamepad)
            Pad(dv::GamepadButton::Back);
        else
            Tap("SkipTutorialButton");
        Step(2);
        GameManager* fresh = GameManager::instance.get();
        ASSERT_TRUE(fresh && !skipped) << "the scene was loaded again";
        EXPECT_FALSE(fresh->isTutorial);
        EXPECT_FALSE(fresh->gameStarted);
        EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_IS_TUTORIAL), 0) << "the next start is an ordinary run";
        EXPECT_FALSE(TutorialManager::instance->isActiveAndEnabled());
        EXPECT_FALSE(Named("SkipTutorialButton")->activeInHierarchy());
        EXPECT_TRUE(PlayerController::instance->canSwipe);
        EXPECT_EQ(dv::Time::timeScale(), 1.0f);
    }
}

// A settings store that cannot be kept forgets the tutorial flag at every start: the tutorial
// would come back with every launch, so such a start is an ordinary run; a kept store's first
// launch is the tutorial.
class FirstLaunchTest : public dv::test::EngineFixture {};

TEST_F(FirstLaunchTest, OnlyAStoreThatKeepsTheFlagMakesAFirstLaunchTheTutorial) {
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept" : "cannot be kept");
        StopEngine();
        std::filesystem::remove_all(dataDir());
        std::filesystem::create_directories(dataDir());
        // SQLite's log file cannot be made: the store cannot open and runs in memory.
        if (!kept) std::filesystem::create_directory(dataDir() + "/prefs.db-wal");
        StartEngine();
        content::RegisterScenes();
        dv::SceneManager::LoadScene(content::RUN_SCENE);
        Step(2);
        ASSERT_TRUE(GameManager::instance);
        EXPECT_EQ(GameManager::instance->isTutorial, kept);
    }
}

}  // namespace
