// The tutorial's lessons on a small run scene: the slow-down to a standstill, the swipe (or
// window control) that answers a lesson, the fear-bar lessons, the end and the skip, and the
// lesson state that must not outlive its lesson (a pause in the middle, a flag left set).
#include "run/RunScene.h"

#include "persistence/PrefKeys.h"
#include "platform/engine/input/Keyboard.h"
#include "tutorial/TutorialBoxIndex.h"
#include "tutorial/TutorialManager.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

struct Flags {
    bool up = false, down = false, left = false, right = false;
    bool operator==(const Flags&) const = default;
};
Flags FlagsOf(const TutorialManager& m) { return {m.swipeUp, m.swipeDown, m.swipeLeft, m.swipeRight}; }

class TutorialTest : public RunSceneTest {
protected:
    // A tutorial run (or an ordinary one) with the manager, its seven windows, the skip button
    // and the two fear-bar windows' animators; the run started by the first touch.
    void BuildTutorial(bool tutorial = true) {
        RunSceneOptions options;
        options.tutorialKey = tutorial ? 1 : 0;
        BuildRun(options);
        Build([&] {
            dv::GameObject* go = dv::GameObject::Create("Tutorial");
            manager = go->AddComponent<TutorialManager>();
            for (int i = 0; i < 7; ++i) {
                dv::GameObject* w = dv::GameObject::Create("Window " + std::to_string(i));
                w->SetActive(false);
                manager->windows.push_back(w);
            }
            skip = dv::GameObject::Create("SkipButton");
            manager->skipTutorial = skip;
            auto down = std::make_shared<dv::AnimatorController>("FearLesson");
            down->AddTrigger("Down");
            down->AddState("Shown");
            for (dv::Ref<dv::Animator>* anim : {&manager->fearBarAnim, &manager->fearBarAnimPart2}) {
                *anim = dv::GameObject::Create("FearHighlight")->AddComponent<dv::Animator>();
                (*anim)->SetController(down);
            }
        });
        Step();
        Touch();
        Simulate(0.5);
    }
    TutorialBoxIndex* Box(int index, Flags f) {
        dv::GameObject* go = dv::GameObject::Create("Box " + std::to_string(index));
        go->tag = "Tutorial";
        auto* box = go->AddComponent<TutorialBoxIndex>();
        box->index = index;
        box->swipeUp = f.up;
        box->swipeDown = f.down;
        box->swipeLeft = f.left;
        box->swipeRight = f.right;
        return box;
    }
    // What the runner's contact with a box does.
    void Enter(int index, Flags f) {
        Box(index, f)->SetTutorialWindows();
        manager->TutorialProcess();
    }
    void Swipe(dv::Key key) {
        dv::Input::FeedKey(key, true);
        Step();
        dv::Input::FeedKey(key, false);
        Step();
    }
    bool WindowOpen(int i) const { return manager->windows[size_t(i)]->activeSelf(); }
    void TearDown() override {
        dv::Time::SetTimeScale(1.0f);
        RunSceneTest::TearDown();
    }

    TutorialManager* manager = nullptr;
    dv::GameObject* skip = nullptr;
};

TEST_F(TutorialTest, ABoxEnteredByTheRunnerStopsTimeInStepsUntilItsSwipeComes) {
    BuildTutorial();
    dv::GameObject* box = Box(0, {.left = true})->gameObject();
    dv::BoxCollider* trigger = box->AddComponent<dv::BoxCollider>();
    trigger->SetTrigger(true);
    box->SetActive(false);
    PutOnRunner(box);  // the runner's contact row for "Tutorial"
    EXPECT_TRUE(WindowOpen(0));
    EXPECT_EQ(manager->indexSwitch, 0);

    // 0.75, 0.5, 0.25 for 0.05 s of game time each (4, 6 and 12 frames of 1/60 s), then 0.
    std::vector<std::pair<float, int>> phases;
    for (int frame = 0; frame < 60; ++frame) {
        const float scale = dv::Time::timeScale();
        if (phases.empty() || phases.back().first != scale)
            phases.push_back({scale, 1});
        else
            ++phases.back().second;
        Step();
    }
    ASSERT_EQ(phases.size(), 4u);
    EXPECT_EQ(phases[0].first, 0.75f);
    EXPECT_EQ(phases[1].first, 0.5f);
    EXPECT_EQ(phases[2].first, 0.25f);
    EXPECT_EQ(phases[3].first, 0.0f);
    EXPECT_NEAR(phases[1].second, 6, 1);
    EXPECT_NEAR(phases[2].second, 12, 1);
    const float distance = gm->distanceCovered;
    Simulate(1.0);
    EXPECT_EQ(gm->distanceCovered, distance) << "the world stands still while the window waits";

    Swipe(dv::Key::Up);  // not this lesson's answer
    EXPECT_TRUE(WindowOpen(0));
    EXPECT_EQ(dv::Time::timeScale(), 0.0f);
    EXPECT_TRUE(runner->onRightLane);

    Swipe(dv::Key::Left);
    EXPECT_FALSE(WindowOpen(0));
    EXPECT_EQ(dv::Time::timeScale(), 1.0f);
    EXPECT_FALSE(runner->onRightLane) << "the answer makes the move";
    EXPECT_FALSE(runner->canSwipe) << "and only the tutorial's answers move him";
    EXPECT_TRUE(manager->pressedWhileSlowingTime);
    EXPECT_EQ(FlagsOf(*manager), Flags{});
    Swipe(dv::Key::Right);
    EXPECT_FALSE(runner->onRightLane) << "a swipe between lessons does nothing";
}

// The runner meets a box with each of his colliders (his solid body and his trigger capsule):
// the lesson still runs once, and the end of the tutorial is reported once.
TEST_F(TutorialTest, ABoxMetByTwoOfTheRunnersCollidersRunsItsLessonOnce) {
    BuildTutorial();
    for (int index : {4, TutorialManager::LAST_LESSON}) {
        dv::GameObject* box = Box(index, {})->gameObject();
        box->AddComponent<dv::BoxCollider>()->SetTrigger(true);
        box->SetActive(false);
        PutOnRunner(box);
        if (index == 4) {
            ASSERT_TRUE(WindowOpen(4));
            manager->OnClickFearBar();
            Step(2);
            EXPECT_FALSE(WindowOpen(4)) << "not opened again by the second contact";
            EXPECT_EQ(dv::Time::timeScale(), 1.0f);
        }
        box->SetActive(false);
    }
    EXPECT_THAT(analytics->EventNames(), ElementsAre("tutorial_begin", "tutorial_complete"));
}

TEST_F(TutorialTest, AnAnswerDuringTheSlowDownRestoresTimeAtOnce) {
    BuildTutorial();
    Enter(3, {.down = true});
    ASSERT_TRUE(RunUntil([] { return dv::Time::timeScale() == 0.5f; }, 1.0));
    Swipe(dv::Key::Down);
    EXPECT_TRUE(runner->isSliding);
    Simulate(0.5);
    EXPECT_EQ(dv::Time::timeScale(), 1.0f) << "the rest of the slow-down is cancelled";
    EXPECT_FALSE(WindowOpen(3));
}

TEST_F(TutorialTest, ABoxSetsOnlyTheFirstSwipeAndOnlyForALessonASwipeAnswers) {
    BuildTutorial();
    struct Case {
        int index;
        Flags box;
        Flags accepted;
    };
    const Flags all{true, true, true, true};
    for (const Case& c : {
             Case{2, {.up = true, .left = true}, {.up = true}},
             Case{1, {.down = true, .right = true}, {.down = true}},
             Case{5, {.left = true, .right = true}, {.left = true}},
             Case{0, {.right = true}, {.right = true}},
             Case{0, {}, {}},
             Case{4, all, {}},  // the fear-bar lessons are answered by their windows' controls
             Case{6, all, {}},
             Case{7, all, {}},  // the end has no window
             Case{8, all, {}},  // no such lesson
             Case{-1, all, {}},
         }) {
        SCOPED_TRACE(c.index);
        manager->swipeUp = manager->swipeDown = manager->swipeLeft = manager->swipeRight = false;
        Box(c.index, c.box)->SetTutorialWindows();
        EXPECT_EQ(manager->indexSwitch, c.index);
        EXPECT_EQ(FlagsOf(*manager), c.accepted);
    }
}

TEST_F(TutorialTest, OutOfRangeLessonsDoNothing) {
    BuildTutorial();
    for (int index : {8, -1, 100}) {
        Enter(index, {.up = true});
        Step(30);
        EXPECT_EQ(dv::Time::timeScale(), 1.0f);
        EXPECT_TRUE(gm->isTutorial);
    }
}

TEST_F(TutorialTest, TheFearBarLessonsSetTheBarFirstAndTheirControlsAnswerThem) {
    BuildTutorial();
    fearBar->SetValue(40.0f);
    Enter(4, {});
    EXPECT_EQ(fearBar->value(), fear->maxValue) << "lesson 4 shows a full bar";
    EXPECT_TRUE(WindowOpen(4));
    Simulate(1.0);
    ASSERT_EQ(dv::Time::timeScale(), 0.0f);
    Swipe(dv::Key::Up);
    EXPECT_TRUE(WindowOpen(4)) << "no swipe answers a fear-bar lesson";
    manager->OnClickFearBar();
    EXPECT_FALSE(WindowOpen(4));
    EXPECT_EQ(dv::Time::timeScale(), 1.0f);
    EXPECT_TRUE(manager->fearBarAnim->GetBool("Down"));
    EXPECT_FALSE(runner->canSwipe);

    Enter(6, {});
    EXPECT_EQ(fearBar->value(), FearSystem::TUTORIAL_LOW_VALUE) << "lesson 6 shows a bar at 25";
    Step();
    EXPECT_TRUE(fearAnim->GetBool("LowHealth"));
    EXPECT_TRUE(fearAnim->GetBool("LowHealthPartTwo"));
    Simulate(1.0);
    gm->canMove = false;
    manager->OnClickFearBarPartTwo();
    EXPECT_FALSE(WindowOpen(6));
    EXPECT_TRUE(manager->fearBarAnimPart2->GetBool("Down"));
    EXPECT_TRUE(gm->canMove) << "the second one also sets the run moving";
    EXPECT_EQ(dv::Time::timeScale(), 1.0f);
}

TEST_F(TutorialTest, TheLastLessonEndsTheTutorialAndTheRunGoesOn) {
    BuildTutorial();
    EXPECT_THAT(analytics->EventNames(), ElementsAre("tutorial_begin"));
    fearBar->SetValue(30.0f);
    manager->swipeDown = true;  // left over, whatever the reason
    Enter(7, {.up = true});
    EXPECT_EQ(FlagsOf(*manager), Flags{});
    EXPECT_FALSE(gm->isTutorial);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_IS_TUTORIAL), 0);
    EXPECT_FALSE(skip->activeSelf());
    EXPECT_TRUE(Unlocked(Achievements::Tutorial));
    EXPECT_TRUE(runner->canSwipe);
    EXPECT_EQ(fearBar->value(), fear->maxValue);
    EXPECT_THAT(analytics->EventNames(), ElementsAre("tutorial_begin", "tutorial_complete"));
    EXPECT_EQ(dv::Time::timeScale(), 1.0f);

    // The runner's own swipes work again, and the tutorial takes none of them, whatever a
    // box may set later.
    Box(2, {.up = true})->SetTutorialWindows();
    ASSERT_TRUE(RunUntil([&] { return runner->onGround; }, 1.0));
    Swipe(dv::Key::Left);
    EXPECT_FALSE(runner->onRightLane);
    Swipe(dv::Key::Up);
    EXPECT_GT(body->velocity().y, 0.0f);
    EXPECT_EQ(dv::Time::timeScale(), 1.0f);
    EXPECT_TRUE(runner->canSwipe) << "the tutorial did not take the swipe as an answer";
}

TEST_F(TutorialTest, AnOrdinaryRunSwitchesTheTutorialOff) {
    BuildTutorial(false);
    EXPECT_FALSE(manager->gameObject()->activeSelf());
    EXPECT_FALSE(skip->activeSelf());
    EXPECT_TRUE(analytics->EventNames().empty());
    manager->swipeLeft = true;  // even a flag set by mistake takes no swipe
    Swipe(dv::Key::Left);
    EXPECT_FALSE(runner->onRightLane);
    EXPECT_TRUE(manager->swipeLeft);
}

// A pause during a lesson keeps the lesson: the resume gives back the time scale it had
// (slowing or stopped), the window stays, and the lesson's swipe still answers it.
TEST_F(TutorialTest, APauseInTheMiddleOfALessonKeepsTheLesson) {
    BuildTutorial();
    // Two swipe-left lessons: paused while slowing, and once time stands still.
    for (auto [lesson, pauseAt] : {std::pair{0, 0.5f}, {5, 0.0f}}) {
        SCOPED_TRACE(pauseAt);
        runner->onRightLane = true;
        Enter(lesson, {.left = true});
        ASSERT_TRUE(RunUntil([&] { return dv::Time::timeScale() == pauseAt; }, 1.0));
        gm->PauseGame();
        EXPECT_EQ(dv::Time::timeScale(), 0.0f);
        EXPECT_FALSE(gm->canMove);
        Swipe(dv::Key::Left);
        EXPECT_TRUE(WindowOpen(lesson)) << "no answer under the pause screen";
        EXPECT_TRUE(runner->onRightLane);

        gm->PauseGame();  // pressed again: resumes
        EXPECT_FALSE(gm->pauseScreen->activeSelf());
        EXPECT_EQ(dv::Time::timeScale(), pauseAt);
        EXPECT_TRUE(gm->canMove);
        EXPECT_TRUE(WindowOpen(lesson));
        ASSERT_TRUE(RunUntil([] { return dv::Time::timeScale() == 0.0f; }, 1.0)) << "the slow-down goes on";

        Swipe(dv::Key::Left);
        EXPECT_FALSE(WindowOpen(lesson));
        EXPECT_EQ(dv::Time::timeScale(), 1.0f);
        EXPECT_FALSE(runner->onRightLane);
        EXPECT_FALSE(runner->canSwipe);
    }
}

}  // namespace
