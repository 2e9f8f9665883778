// The run's frame: start on the first touch, speed steps and the speed limit, distance and its
// label, pausing, and the fear bar's drain, warnings and catch.
#include "RunScene.h"

#include "online/LoginWindowView.h"
#include "persistence/PrefKeys.h"
#include "track/HazardGeneration.h"
#include "track/PathDestrucion.h"

#include <cmath>

TEST_F(RunSceneTest, NothingMovesBeforeTheFirstTouch) {
    BuildRun();
    EXPECT_EQ(distanceText->text(), "0M");
    Simulate(1.0);
    EXPECT_FALSE(gm->canMove);
    EXPECT_FALSE(GameManager::_canMove);
    EXPECT_EQ(gm->distanceCovered, 0.0f);
    EXPECT_EQ(fearBar->value(), 100.0f);

    Touch();
    EXPECT_TRUE(gm->gameStarted);
    EXPECT_TRUE(GameManager::_canMove);  // set at once by the touch, not a frame later
    EXPECT_FALSE(gm->tapMessage->activeSelf());
}

TEST_F(RunSceneTest, ANewEngineStartsWithAStillWorldWhateverTheLastRunLeft) {
    BuildRun();
    Touch();
    Simulate(1.0);
    LoginWindowView::loggedIn = true;
    PathDestrucion::zPos = -20.0f;
    ASSERT_TRUE(GameManager::_canMove);
    ASSERT_GT(GameManager::_worldSpeed, 0.0f);
    ASSERT_TRUE(GameManager::instance);

    FreshEngine();
    EXPECT_FALSE(GameManager::_canMove);
    EXPECT_EQ(GameManager::_worldSpeed, 0.0f);
    EXPECT_FALSE(LoginWindowView::loggedIn);
    EXPECT_FALSE(GameManager::instance);
    EXPECT_EQ(PathDestrucion::zPos, 0.0f);
}

TEST_F(RunSceneTest, DistanceLabelShowsTheWholeMetreWithABlank) {
    BuildRun();
    Touch();
    ASSERT_TRUE(RunUntil([&] { return gm->distanceCovered >= 152.7f; }, 30.0));
    ASSERT_LT(gm->distanceCovered, 153.0f);
    EXPECT_EQ(distanceText->text(), "152 M");
}

TEST_F(RunSceneTest, SpeedStepsAddTimeFromEighteenAndTwentyFour) {
    struct Case {
        float speed;
        float extra;
    };
    for (Case c : {Case{17.9f, 0.0f}, Case{18.0f, 30.0f}, Case{24.0f, 920.0f}}) {
        SCOPED_TRACE(c.speed);
        FreshEngine();
        BuildRun();
        Touch();
        gm->worldSpeed = gm->worldSpeedStore = c.speed;
        gm->timeToIncreaseSpeed = 0.95f;
        gm->increaseSpeedCounter = 0.001f;  // the step falls in the next frame
        const float target = gm->targetSpeedMultiplier;
        Step();
        EXPECT_NEAR(gm->timeToIncreaseSpeed, 1.0f + c.extra, 1e-4f);
        EXPECT_NEAR(gm->increaseSpeedCounter, 1.0f + c.extra, 1e-4f);
        EXPECT_FLOAT_EQ(gm->targetSpeedMultiplier, target * 1.1f);
    }
}

TEST_F(RunSceneTest, ScrollingObjectsNeverSeeMoreThan28) {
    BuildRun();
    Touch();
    gm->worldSpeed = gm->worldSpeedStore = 30.0f;
    Step();
    EXPECT_EQ(GameManager::_worldSpeed, 28.0f);
    EXPECT_EQ(gm->worldSpeed, 30.0f);  // the controller's own speed is not limited
}

TEST_F(RunSceneTest, SpeedMultiplierEasesTowardsItsTarget) {
    RunSceneOptions o;
    o.settings.gameManager.Set(&GameManager::acceleration, 0.6f);
    BuildRun(o);
    Touch();
    gm->targetSpeedMultiplier = 2.0f;
    Simulate(1.0);
    // At most acceleration x multiplier per second: never past the target, well on the way.
    EXPECT_GT(gm->speedMultiplier, 1.5f);
    EXPECT_LE(gm->speedMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(gm->worldSpeed, gm->speedMultiplier * 6.0f);
}

TEST_F(RunSceneTest, TutorialRunStartsTwoSlowerWithoutSwipes) {
    RunSceneOptions o;
    o.tutorialKey = 1;
    BuildRun(o);
    EXPECT_TRUE(gm->isTutorial);
    EXPECT_EQ(gm->worldSpeedStore, 4.0f);
    EXPECT_FALSE(runner->canSwipe);
}

TEST_F(RunSceneTest, PauseStopsDistanceSpeedStepsAndTheFearBar) {
    BuildRun();
    Touch();
    Simulate(1.0);
    gm->PauseGame();
    EXPECT_EQ(dv::Time::timeScale(), 0.0f);
    EXPECT_TRUE(gm->pauseScreen->activeSelf());
    const float distance = gm->distanceCovered, counter = gm->increaseSpeedCounter, timer = fear->timer;
    Simulate(2.0);
    EXPECT_FALSE(GameManager::_canMove);
    EXPECT_EQ(gm->distanceCovered, distance);
    EXPECT_EQ(gm->increaseSpeedCounter, counter);
    EXPECT_EQ(fear->timer, timer);

    gm->PauseGame();  // pressed again: resumes
    EXPECT_EQ(dv::Time::timeScale(), 1.0f);
    Simulate(0.5);
    EXPECT_GT(gm->distanceCovered, distance);
}

TEST_F(RunSceneTest, AResumeGivesBackWhatThePauseStopped) {
    BuildRun();
    gm->PauseGame();
    gm->ResumeGame();
    EXPECT_FALSE(gm->canMove) << "before the first touch the run waits for it again";
    EXPECT_EQ(dv::Time::timeScale(), 1.0f);
    gm->ResumeGame();  // without a pause: nothing to give back
    EXPECT_FALSE(gm->canMove);
    Touch();
    dv::Time::SetTimeScale(0.5f);  // slowed, as the tutorial does before a lesson
    gm->PauseGame();
    gm->PauseGame();
    EXPECT_EQ(dv::Time::timeScale(), 0.5f);
    EXPECT_TRUE(gm->canMove);
    dv::Time::SetTimeScale(1.0f);
}

TEST_F(RunSceneTest, FearBarDrainsFirstAfterTenSecondsThenEveryDurationOverTarget) {
    BuildRun();
    Touch();
    Simulate(9.9);
    EXPECT_EQ(fearBar->value(), 100.0f);
    EXPECT_EQ(fear->lerpDecrease, 100.0f);
    ASSERT_TRUE(RunUntil([&] { return fear->lerpDecrease < 100.0f; }, 0.3));
    EXPECT_NEAR(fear->lerpDecrease, 90.0f, 0.5f);  // one step of 10 below the value at that frame
    EXPECT_NEAR(fear->timer, 2.0f, 0.02f);

    // With the speed target doubled the following steps come every 2 / 2 = 1 s.
    gm->targetSpeedMultiplier = 2.0f;
    float previous = fear->lerpDecrease;
    ASSERT_TRUE(RunUntil([&] { return fear->lerpDecrease != previous; }, 2.1));
    EXPECT_NEAR(fear->timer, 1.0f, 0.02f);
    previous = fear->lerpDecrease;
    const double before = dv::Time::time();
    ASSERT_TRUE(RunUntil([&] { return fear->lerpDecrease != previous; }, 1.1));
    EXPECT_NEAR(dv::Time::time() - before, 1.0, 0.03);
}

TEST_F(RunSceneTest, FearWarningsAt55And30) {
    struct Case {
        float value;
        bool low;
        bool lowTwo;
    };
    BuildRun();
    Touch();
    for (Case c :
         {Case{56.0f, false, false}, Case{55.0f, true, false}, Case{30.1f, true, false}, Case{30.0f, true, true}}) {
        SCOPED_TRACE(c.value);
        fearBar->SetValue(c.value);
        fear->lerpDecrease = c.value;
        Step();
        EXPECT_EQ(fearAnim->GetBool("LowHealth"), c.low);
        EXPECT_EQ(fearAnim->GetBool("LowHealthPartTwo"), c.lowTwo);
        EXPECT_EQ(fearNotify->GetBool("Appear"), c.lowTwo);  // the warning banner comes with the second warning
    }
}

TEST_F(RunSceneTest, BumpRefillsFromTheShownValueAndReplacesADrainStep) {
    BuildRun();
    Touch();
    fearBar->SetValue(40.0f);
    fear->lerpDecrease = 30.0f;  // a drain step under way
    fear->IncreaseFearValue();
    EXPECT_EQ(fear->lerpDecrease, 60.0f);
}

TEST_F(RunSceneTest, EmptyFearBarLetsTheHordeCatchTheRunnerOnce) {
    BuildRun();
    Touch();
    gm->bestScore = 1000000;  // no record, so the catch is the only event
    fearBar->SetValue(1.0f);
    fear->lerpDecrease = -20.0f;
    ASSERT_TRUE(RunUntil([&] { return !gm->canMove; }, 5.0));
    EXPECT_LE(fearBar->value(), 0.0f);
    EXPECT_TRUE(runner->hazardColider);
    EXPECT_EQ(body->constraints, dv::RigidbodyConstraints::NONE);
    EXPECT_TRUE(fearNotify->GetCurrentAnimatorStateInfo().IsName("Fear Notify idle"));
    Simulate(1.0);
    ASSERT_EQ(analytics->calls().size(), 1u);
    const auto& died = analytics->calls()[0];
    EXPECT_EQ(died.name, "died");
    ASSERT_EQ(died.parameters.size(), 1u);
    EXPECT_EQ(died.parameters[0], dv::AnalyticsParameter("type", "powerbar_empty"));
}

TEST_F(RunSceneTest, ReviveSetsTheFearBarToHalfAtOnce) {
    BuildRun();
    Touch();
    fearBar->SetValue(20.0f);
    fear->RevivePlayer();
    EXPECT_EQ(fearBar->value(), 50.0f);
    EXPECT_EQ(fear->lerpDecrease, 50.0f);
}

TEST_F(RunSceneTest, TutorialFlagAtCreation) {
    struct Case {
        int key;
        bool sceneValue;
        bool tutorial;
        bool firstTime;
    };
    for (Case c : {Case{-1, false, true, true}, Case{0, true, false, false}, Case{1, false, true, false},
                   Case{2, true, true, false}, Case{2, false, false, false}}) {
        SCOPED_TRACE(c.key);
        FreshEngine();
        RunSceneOptions o;
        o.tutorialKey = c.key;
        o.settings.gameManager.Set(&GameManager::isTutorial, c.sceneValue);
        BuildRun(o);
        EXPECT_EQ(gm->isTutorial, c.tutorial);
        EXPECT_EQ(gm->firstTimeTutorial, c.firstTime);
        if (c.firstTime) {
            EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_IS_TUTORIAL), 1);
            EXPECT_EQ(dv::Prefs::GetString(dv::PREF_SELECTED_CHAR), "Runner Default");
        }
    }
}

TEST_F(RunSceneTest, TheSelectedCharacterReplacesTheDefaultModelAndPosesForTheResults) {
    dv::Prefab zed("Zed", [](dv::GameObject& root) {
        root.AddComponent<dv::Rigidbody>();
        dv::GameObject::Create("Head", root.transform());
    });
    dv::Prefab other("Ana", [](dv::GameObject&) {});
    for (const char* selected : {"Zed", "Nobody"}) {
        SCOPED_TRACE(selected);
        FreshEngine();
        dv::Prefs::SetString(dv::PREF_SELECTED_CHAR, selected);
        RunSceneOptions o;
        o.modles = {other, zed};
        BuildRun(o);
        Step();
        const bool found = std::string(selected) == "Zed";
        EXPECT_EQ(gm->defualtChar->activeSelf(), !found);
        ASSERT_EQ(runner->characterHolder->childCount(), found ? 2 : 1);
        ASSERT_EQ(gm->renderCharacterLocation->childCount(), found ? 1 : 0);
        if (!found) continue;
        dv::GameObject* copy = runner->characterHolder->GetChild(1)->gameObject();
        EXPECT_EQ(copy->GetComponent<dv::Rigidbody>(), nullptr);  // the runner's own body moves him
        EXPECT_EQ(copy->transform()->localScale(), dv::Vector3(1.0f));
        dv::Transform* portrait = gm->renderCharacterLocation->GetChild(0);
        EXPECT_EQ(portrait->gameObject()->layer, 5);
        EXPECT_EQ(portrait->GetChild(0)->gameObject()->layer, 5);
        EXPECT_NEAR(portrait->position().x, 100.0f, 1e-4f);
        EXPECT_NEAR(portrait->eulerAngles().y, 180.0f, 1e-2f);
    }
}

TEST_F(RunSceneTest, TheHazardSpawnerStartsTwoSecondsAfterTheFirstTouch) {
    BuildRun();
    auto* spawner = dv::GameObject::Create("Hazards")->AddComponent<HazardGeneration>();
    spawner->theGM = gm;
    Step();
    spawner->hazardGenCounterRight = spawner->hazardGenCounterLeft = 99.0f;  // far from any spawn
    Simulate(3.0);                                                           // nothing starts it before the touch
    EXPECT_GT(spawner->hazardGenCounterRight, 90.0f);
    Touch();
    Simulate(1.9);
    EXPECT_GT(spawner->hazardGenCounterRight, 90.0f);
    Simulate(0.2);
    EXPECT_LT(spawner->hazardGenCounterRight, 10.0f);  // both lane countdowns restarted
    EXPECT_LT(spawner->hazardGenCounterLeft, 10.0f);
}

TEST_F(RunSceneTest, InTheMenuTheControllerOnlyPlacesTheSelectedCharacter) {
    dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
    dv::Prefs::SetString(dv::PREF_SELECTED_CHAR, "Zed");
    dv::Prefab zed("Zed", [](dv::GameObject& root) { root.AddComponent<dv::Rigidbody>(); });
    GameManager* menuGm = nullptr;
    dv::GameObject* holder = nullptr;
    dv::GameObject* menuChar = nullptr;
    Build([&] {
        holder = dv::GameObject::Create("MenuCharHolder");
        holder->transform()->SetPosition({1.0f, 0.0f, 2.0f});
        menuChar = dv::GameObject::Create("MenuDefault", holder->transform());
        menuGm = dv::GameObject::Create("GameManager")->AddComponent<GameManager>();
        menuGm->isOnGamplay = false;
        menuGm->worldSpeed = 6.0f;
        menuGm->modles = {zed};
        menuGm->menuCharHolder = holder;
        menuGm->menuChar = menuChar;
    });
    Step();
    EXPECT_FALSE(menuChar->activeSelf());
    ASSERT_EQ(holder->transform()->childCount(), 2);
    dv::GameObject* copy = holder->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(copy->name.rfind("Zed", 0), 0u);
    EXPECT_EQ(copy->GetComponent<dv::Rigidbody>(), nullptr);
    EXPECT_NEAR(glm::distance(copy->transform()->position(), dv::Vector3(1.0f, 0.0f, 2.0f)), 0.0f, 1e-4f);

    Touch();  // the menu's controller runs no run
    Simulate(1.0);
    EXPECT_FALSE(menuGm->canMove);
    EXPECT_EQ(menuGm->distanceCovered, 0.0f);
}
