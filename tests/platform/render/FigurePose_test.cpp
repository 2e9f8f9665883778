// FigurePose: a figure posed from a running animator through a table of motions by name, each
// joint turned about its own rest pose.
#include "platform/render/FigurePose.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dv {
namespace {

// Two motions: "Run" swings the legs through a cycle, "Death" tips the body back and lowers it.
// Records what it was asked, so the test sees the names and times the pose passes on.
class TestMotions final : public FigureMotions {
public:
    mutable std::vector<std::pair<std::string, float>> asked;
    FigureFrame Pose(std::string_view name, float t) const override {
        asked.emplace_back(std::string(name), t);
        FigureFrame f;
        if (name == "Run") {
            const float s = std::sin((t - std::floor(t)) * 6.28318530718f);
            f.leftLeg = {-45.0f * s, 0, 0};
            f.rightLeg = {45.0f * s, 0, 0};
        } else if (name == "Death") {
            const float a = std::min(t, 1.0f);
            f.body = {-90.0f * a, 0, 0};
            f.leftArm = {0, 0, -70.0f * a};
            f.lift = -0.5f * a;
        }
        return f;
    }
};

class FigurePoseTest : public test::EngineFixture {};

TEST_F(FigurePoseTest, PosesTheJointsFromTheAnimatorsStateByName) {
    auto controller = std::make_shared<AnimatorController>("Runner");
    controller->AddTrigger("caught");
    controller->AddState("Run", 0.8f, true);
    controller->AddState("Death", 0.5f, false);
    controller->AddTransition("Run", "Death").When("caught");
    auto motions = std::make_shared<TestMotions>();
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
        pose = figure->AddComponent<FigurePose>();  // finds the animator on its own
        pose->motions = motions;
        pose->body = torso;
        pose->leftArm = armL;
        pose->leftLeg = legL;
        pose->rightLeg = legR;
    });
    Simulate(0.2);  // a quarter of the 0.8 s cycle
    EXPECT_EQ(pose->currentMotion(), "Run");
    ASSERT_FALSE(motions->asked.empty());
    EXPECT_NEAR(motions->asked.back().second, 0.25f, 0.03f) << "asked at the state's normalised time";
    const Vector3 footL = legL->TransformDirection({0, -1, 0}), footR = legR->TransformDirection({0, -1, 0});
    EXPECT_GT(footL.z, 0.3f) << "left foot ahead";
    EXPECT_LT(footR.z, -0.3f) << "right foot behind";

    anim->SetTrigger("caught");
    Simulate(1.0);
    EXPECT_EQ(pose->currentMotion(), "Death");
    EXPECT_NEAR(torso->up().z, -1.0f, 1e-3f) << "lying on his back";
    EXPECT_NEAR(torso->localPosition().y, 0.5f, 1e-3f) << "lifted from the rest height";
    // The arm turned from its own rest pose, which stays part of it.
    const Quaternion expected = QuaternionFromEuler({0, 0, -10}) * QuaternionFromEuler({0, 0, -70});
    EXPECT_NEAR(std::fabs(glm::dot(armL->localRotation(), expected)), 1.0f, 1e-4f);
}

TEST_F(FigurePoseTest, WithoutAStateItAsksForTheEmptyMotionAndWithoutATableKeepsTheRestPose) {
    auto motions = std::make_shared<TestMotions>();
    FigurePose *posed = nullptr, *bare = nullptr;
    Transform* leg = nullptr;
    Build([&] {
        posed = GameObject::Create("Posed")->AddComponent<FigurePose>();
        posed->motions = motions;
        auto* still = GameObject::Create("Still");
        leg = GameObject::Create("Leg", still->transform())->transform();
        leg->SetLocalEulerAngles({5, 0, 0});
        bare = still->AddComponent<FigurePose>();
        bare->leftLeg = leg;
    });
    Simulate(0.5);
    ASSERT_FALSE(motions->asked.empty());
    EXPECT_EQ(motions->asked.back().first, "");
    EXPECT_EQ(posed->currentMotion(), "");
    EXPECT_NEAR(motions->asked.back().second, 0.5f / 3.0f, 0.02f) << "a slow clock of game time";
    EXPECT_NEAR(std::fabs(glm::dot(leg->localRotation(), QuaternionFromEuler({5, 0, 0}))), 1.0f, 1e-5f);
    EXPECT_EQ(bare->currentMotion(), "");
}

}  // namespace
}  // namespace dv
