// CameraFollow: the goal for each lane and ground state, how the target eases there, and that
// it aims at the live runner of its own scene however the objects come and go.
#include "camera/CameraFollow.h"
#include "platform/engine/Core.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"

#include <cmath>

using namespace dv;

namespace {

class CameraFollowTest : public test::EngineFixture {
protected:
    PlayerController* MakeRunner(bool onRightLane, bool onGround, float y = 0.0f) {
        auto* go = GameObject::Create("Runner");
        go->transform()->SetPosition(
            {onRightLane ? PlayerController::RIGHT_LANE_X : PlayerController::LEFT_LANE_X, y, 0});
        auto* runner = go->AddComponent<PlayerController>();
        runner->onRightLane = onRightLane;
        runner->onGround = onGround;
        return runner;
    }
    GameManager* MakeGameManager(bool canMove) {
        auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->canMove = canMove;
        return gm;
    }
    CameraFollow* MakeFollow(Vector3 targetStart = {0, 0.9f, 0}) {
        auto* targetGo = GameObject::Create("Follow Target");
        targetGo->transform()->SetPosition(targetStart);
        auto* follow = GameObject::Create("Camera Rig")->AddComponent<CameraFollow>();
        follow->target = targetGo->transform();
        return follow;
    }
};

TEST_F(CameraFollowTest, GoalFollowsLaneAndGroundState) {
    struct Case {
        bool right, ground;
        float y;
        Vector3 goal;
    };
    const Case cases[] = {
        {true, true, 0.0f, {-0.7f, 0.9f, 0}},   // right lane, standing
        {false, true, 0.0f, {-2.8f, 0.9f, 0}},  // left lane, standing
        {true, false, 2.5f, {-0.7f, 2.5f, 0}},  // airborne: the runner's own height
        {false, false, 1.2f, {-2.8f, 1.2f, 0}},
    };
    for (const Case& c : cases) {
        StartEngine();
        PlayerController* runner = MakeRunner(c.right, c.ground, c.y);
        CameraFollow* follow = MakeFollow();
        EXPECT_EQ(follow->desiredPosition, c.goal) << "right " << c.right << " ground " << c.ground;
        // A swipe to the other lane moves the goal; a swipe onto the lane already held does not.
        runner->onRightLane = !c.right;
        follow->SetCameraFollow();
        EXPECT_FLOAT_EQ(follow->desiredPosition.x, c.right ? -2.8f : -0.7f);
        follow->SetCameraFollow();
        EXPECT_FLOAT_EQ(follow->desiredPosition.x, c.right ? -2.8f : -0.7f);
    }
}

TEST_F(CameraFollowTest, ClosesAboutTwelvePercentOfTheSidewaysGapInTheFirstSecond) {
    MakeRunner(false, true);
    MakeGameManager(false);
    CameraFollow* follow = MakeFollow({0, 0.9f, 0});
    ASSERT_FLOAT_EQ(follow->smoothSpeed, 0.125f);
    Simulate(1.0);
    const float closed = follow->target->position().x / -2.8f;
    EXPECT_NEAR(closed, 1.0f - std::pow(1.0f - 0.125f / 60.0f, 60.0f), 1e-4f);
    EXPECT_NEAR(closed, 0.12f, 0.005f);
}

TEST_F(CameraFollowTest, HeightTracksTheRunnerOnlyWhileTheRunMoves) {
    MakeRunner(true, false, 3.0f);
    GameManager* gm = MakeGameManager(true);
    CameraFollow* follow = MakeFollow({-0.7f, 0.9f, 0});
    Simulate(2.0);
    const float risen = follow->target->position().y;
    EXPECT_GT(risen, 0.9f + 0.2f) << "moving: eases up towards the airborne runner";
    // Stopped with the runner still in the air: back towards standing height.
    gm->canMove = false;
    Step(1);
    const float afterOne = follow->target->position().y;
    EXPECT_LT(afterOne, risen);
    Simulate(60.0);
    EXPECT_NEAR(follow->target->position().y, 0.9f, 0.01f);
}

TEST_F(CameraFollowTest, AimsAtTheRunnerOfItsOwnSceneWhenCreatedFirst) {
    // The camera rig is built before the runner, which starts on the left lane.
    Build([&] {
        MakeFollow();
        MakeRunner(false, true);
    });
    Step(1);
    EXPECT_FLOAT_EQ(CameraFollow::instance->desiredPosition.x, -2.8f);
}

TEST_F(CameraFollowTest, ForgetsADestroyedRunnerAndTakesTheNextOne) {
    PlayerController* dead = MakeRunner(false, true);
    CameraFollow* follow = MakeFollow();
    EXPECT_FLOAT_EQ(follow->desiredPosition.x, -2.8f);
    Destroy(dead->gameObject());
    Step(1);
    EXPECT_FALSE(PlayerController::instance) << "a destroyed runner reads as absent";
    MakeRunner(true, true);  // the restarted run's runner, on the right lane
    Step(1);
    EXPECT_FLOAT_EQ(follow->desiredPosition.x, -0.7f);
}

TEST_F(CameraFollowTest, FirstLiveInstanceWins) {
    CameraFollow* first = MakeFollow();
    MakeFollow();
    EXPECT_EQ(CameraFollow::instance.get(), first);
    Destroy(first->gameObject());
    Step(1);
    EXPECT_FALSE(CameraFollow::instance);
    CameraFollow* next = MakeFollow();
    EXPECT_EQ(CameraFollow::instance.get(), next);
}

TEST_F(CameraFollowTest, FollowPlayerStepsTheRigSideways) {
    CameraFollow* follow = MakeFollow();
    follow->transform()->SetPosition({0, 2, -5});
    Step(1);  // a frame so the frame time is set
    follow->FollowPlayer(-3.5f);
    const float f = 0.125f / 60.0f;
    EXPECT_NEAR(follow->transform()->position().x, -3.5f * f, 1e-5f);
    EXPECT_FLOAT_EQ(follow->transform()->position().y, 2.0f);
    EXPECT_FLOAT_EQ(follow->transform()->position().z, -5.0f);
}

}  // namespace
