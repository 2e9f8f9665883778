// The runner: lanes, ground, jumps and taps, slides, and the swipes that reach him.
#include "RunScene.h"

#include "platform/engine/input/Keyboard.h"

class RunnerTest : public RunSceneTest {
protected:
    void StartOnGround() {
        BuildRun();
        Touch();
        ASSERT_TRUE(RunUntil([&] { return runner->onGround; }, 1.0));
    }
    float Height() const { return trigger->height(); }
    float CenterY() const { return trigger->center().y; }
};

TEST_F(RunnerTest, EasesToTheLeftLaneOnlyWhileTheRunMoves) {
    StartOnGround();
    dv::Input::FeedKey(dv::Key::Left, true);  // through the gesture source
    Step();
    dv::Input::FeedKey(dv::Key::Left, false);
    EXPECT_FALSE(runner->onRightLane);
    Simulate(1.0);
    EXPECT_NEAR(runner->transform()->position().x, PlayerController::LEFT_LANE_X, 0.01f);
    EXPECT_NEAR(runner->transform()->position().z, 0.0f, 0.01f);

    gm->canMove = false;
    runner->onRightLane = true;
    Simulate(0.5);
    EXPECT_NEAR(runner->transform()->position().x, PlayerController::LEFT_LANE_X, 0.01f);
    runner->OnSwipeRight();  // ignored while stopped
    gm->canMove = true;
    Simulate(1.0);
    EXPECT_NEAR(runner->transform()->position().x, PlayerController::RIGHT_LANE_X, 0.01f);
}

TEST_F(RunnerTest, TheGroundStateFreezesWhileTheRunIsStopped) {
    StartOnGround();
    gm->canMove = false;
    runner->transform()->SetPosition({0.0f, 5.0f, 0.0f});
    Step();
    EXPECT_TRUE(runner->onGround);  // as last measured
    EXPECT_FALSE(runner->anim->GetBool("walking"));
    gm->canMove = true;
    Step();
    EXPECT_FALSE(runner->onGround);
    EXPECT_TRUE(runner->anim->GetBool("walking"));
}

TEST_F(RunnerTest, JumpsOnlyFromTheGroundAndASwipeJumpsTwiceAsFast) {
    StartOnGround();
    runner->OnSwipeUp();
    EXPECT_FLOAT_EQ(body->velocity().y, 2.0f * runner->jumpForce);
    Step(3);
    ASSERT_FALSE(runner->onGround);
    const float vy = body->velocity().y;
    runner->OnSwipeUp();  // in the air: nothing
    runner->OnSingleTap();
    EXPECT_FLOAT_EQ(body->velocity().y, vy);

    ASSERT_TRUE(RunUntil([&] { return runner->onGround && body->velocity().y <= 0.01f; }, 3.0));
    runner->OnSingleTap();
    EXPECT_FLOAT_EQ(body->velocity().y, runner->jumpForce);
    int jumpsSet = 0;
    for (const char* j : {"jump1", "jump2", "jump3", "jump4"}) jumpsSet += runner->anim->GetBool(j);
    EXPECT_EQ(jumpsSet, 1);
}

TEST_F(RunnerTest, SwipeDownInTheAirFallsFastAndSlidesAtOnce) {
    StartOnGround();
    runner->OnSwipeUp();
    Step(3);
    ASSERT_FALSE(runner->onGround);
    runner->OnSwipeDown();
    EXPECT_LT(body->velocity().y, 0.0f);
    EXPECT_TRUE(runner->isSliding);
}

TEST_F(RunnerTest, ASlideShrinksTheCapsuleForItsDurationFromTheLastSwipe) {
    StartOnGround();
    runner->OnSwipeDown();
    EXPECT_TRUE(runner->isSliding);
    EXPECT_FLOAT_EQ(Height(), 0.9f);
    EXPECT_FLOAT_EQ(CenterY(), 0.415f);
    EXPECT_TRUE(smoke->activeSelf());
    Simulate(0.3);
    runner->OnSwipeDown();  // restarts the 0.5 s
    Simulate(0.4);
    EXPECT_TRUE(runner->isSliding);
    Simulate(0.15);
    EXPECT_FALSE(runner->isSliding);
    EXPECT_FLOAT_EQ(Height(), 1.8f);
    EXPECT_FLOAT_EQ(CenterY(), 0.83f);
    EXPECT_FALSE(smoke->activeSelf());

    runner->OnSwipeDown();
    runner->OnSwipeUp();  // jumps out of the slide
    EXPECT_FALSE(runner->isSliding);
    EXPECT_FLOAT_EQ(Height(), 1.8f);
}

TEST_F(RunnerTest, ASwipeDownWhileStoppedDoesNotKeepTheRunnerSliding) {
    StartOnGround();
    runner->OnSwipeDown();
    Simulate(0.2);
    gm->PauseGame();
    runner->OnSwipeDown();
    Simulate(1.0);  // the clock stands still
    gm->PauseGame();
    EXPECT_TRUE(runner->isSliding);
    Simulate(0.35);
    EXPECT_FALSE(runner->isSliding);  // 0.5 s of game time after the slide began
}

TEST_F(RunnerTest, TutorialIgnoresSwipesButNotTaps) {
    StartOnGround();
    runner->canSwipe = false;
    runner->OnSwipeLeft();
    runner->OnSwipeDown();
    EXPECT_TRUE(runner->onRightLane);
    EXPECT_FALSE(runner->isSliding);
    runner->OnDoubleTap();
    EXPECT_FALSE(runner->onRightLane);
}
