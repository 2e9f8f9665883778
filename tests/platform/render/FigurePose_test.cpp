// FigurePose: which motion a state shows, the shape of the motions, and a figure posed from a
// running animator.
#include "platform/render/FigurePose.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

TEST(FigurePoseMotionTest, StateNamesPickTheirMotion) {
    const std::pair<const char*, FigureMotion> cases[] = {
        {"Run", FigureMotion::Run},      {"Walking", FigureMotion::Walk},
        {"Jump", FigureMotion::Jump1},   {"jump2", FigureMotion::Jump2},
        {"Jump 3", FigureMotion::Jump3}, {"JUMP4", FigureMotion::Jump4},
        {"Slide", FigureMotion::Slide},  {"Falling", FigureMotion::Fall},
        {"Death", FigureMotion::Dead},   {"IsDead", FigureMotion::Dead},
        {"Win", FigureMotion::Win},      {"Wave", FigureMotion::Wave},
        {"Yes", FigureMotion::Yes},      {"Dance", FigureMotion::Dance},
        {"Idle", FigureMotion::Idle},    {"Something Else", FigureMotion::Idle},
    };
    for (const auto& [name, motion] : cases) EXPECT_EQ(FigurePose::MotionOf(name), motion) << name;
}

TEST(FigurePoseMotionTest, RunLegsSwingOppositeAndJumpsDiffer) {
    const FigureFrame quarter = FigurePose::Evaluate(FigureMotion::Run, 0.25f);
    const FigureFrame threeQuarters = FigurePose::Evaluate(FigureMotion::Run, 1.75f);  // loops
    EXPECT_FLOAT_EQ(quarter.leftLeg.x, -quarter.rightLeg.x);
    EXPECT_LT(quarter.leftLeg.x, -30.0f);
    EXPECT_NEAR(threeQuarters.leftLeg.x, -quarter.leftLeg.x, 1e-3f);
    EXPECT_GT(quarter.leftArm.x, 0.0f) << "the arm swings against its leg";
    const FigureMotion jumps[] = {FigureMotion::Jump1, FigureMotion::Jump2, FigureMotion::Jump3, FigureMotion::Jump4};
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const FigureFrame fa = FigurePose::Evaluate(jumps[a], 0.5f), fb = FigurePose::Evaluate(jumps[b], 0.5f);
            const bool same = fa.body == fb.body && fa.leftArm == fb.leftArm && fa.rightArm == fb.rightArm &&
                              fa.leftLeg == fb.leftLeg && fa.rightLeg == fb.rightLeg;
            EXPECT_FALSE(same) << "jump " << a + 1 << " and " << b + 1;
        }
    // A jump lands back in the standing pose.
    EXPECT_NEAR(FigurePose::Evaluate(FigureMotion::Jump2, 1.0f).leftArm.z, 0.0f, 1e-3f);
}

class FigurePoseTest : public test::EngineFixture {};

TEST_F(FigurePoseTest, PosesTheJointsFromTheAnimatorsState) {
    auto controller = std::make_shared<AnimatorController>("Runner");
    controller->AddTrigger("caught");
    controller->AddState("Run", 0.8f, true);
    controller->AddState("Death", 0.5f, false);
    controller->AddTransition("Run", "Death").When("caught");
    FigurePose* pose = nullptr;
    Transform *torso = nullptr, *armL = nullptr, *legL = nullptr, *legR = nullptr;
    Animator* anim = nullptr;
    Build([&] {
        auto* figure = GameObject::Create("Figure");
        anim = figure->AddComponent<Animator>();
        anim->SetController(controller);
        torso = GameObject::Create("Torso", figure->transform())->transform();
        torso->SetLocalPosition({0, 1, 0});
        armL = GameObject::Create("ArmL", torso)->transform();
        armL->SetLocalEulerAngles({0, 0, -10});  // its rest pose
        legL = GameObject::Create("LegL", torso)->transform();
        legR = GameObject::Create("LegR", torso)->transform();
        pose = figure->AddComponent<FigurePose>();
        pose->body = torso;
        pose->leftArm = armL;
        pose->leftLeg = legL;
        pose->rightLeg = legR;
    });
    Simulate(0.2);  // a quarter of the 0.8 s cycle
    EXPECT_EQ(pose->currentMotion(), FigureMotion::Run);
    const Vector3 footL = legL->TransformDirection({0, -1, 0}), footR = legR->TransformDirection({0, -1, 0});
    EXPECT_GT(footL.z, 0.3f) << "left foot ahead";
    EXPECT_LT(footR.z, -0.3f) << "right foot behind";

    anim->SetTrigger("caught");
    Simulate(1.0);
    EXPECT_EQ(pose->currentMotion(), FigureMotion::Dead);
    EXPECT_NEAR(torso->up().z, -1.0f, 1e-3f) << "lying on his back";
    EXPECT_NEAR(torso->localPosition().y, 0.5f, 1e-3f);
    // The arm turned from its own rest pose, which stays part of it.
    const Quaternion expected = QuaternionFromEuler({0, 0, -10}) * QuaternionFromEuler({0, 0, -70});
    EXPECT_NEAR(std::fabs(glm::dot(armL->localRotation(), expected)), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace dv
