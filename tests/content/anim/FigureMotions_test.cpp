// The game's figure motions: which motion a state's name shows, and the shape of the motions.
#include "content/anim/FigureMotions.h"

#include <gtest/gtest.h>

namespace content {
namespace {

TEST(FigureMotionsTest, StateNamesPickTheirMotion) {
    const std::pair<const char*, FigureMotion> cases[] = {
        {"Run", FigureMotion::Run},      {"Walking", FigureMotion::Walk},
        {"Jump", FigureMotion::Jump1},   {"jump2", FigureMotion::Jump2},
        {"Jump 3", FigureMotion::Jump3}, {"JUMP4", FigureMotion::Jump4},
        {"Slide", FigureMotion::Slide},  {"Falling", FigureMotion::Fall},
        {"Death", FigureMotion::Dead},   {"IsDead", FigureMotion::Dead},
        {"Win", FigureMotion::Win},      {"Wave", FigureMotion::Wave},
        {"Yes", FigureMotion::Yes},      {"Dance", FigureMotion::Dance},
        {"Idle", FigureMotion::Idle},    {"Something Else", FigureMotion::Idle},
        {"", FigureMotion::Idle},
    };
    for (const auto& [name, motion] : cases) EXPECT_EQ(MotionOf(name), motion) << name;
}

TEST(FigureMotionsTest, RunLegsSwingOppositeAndJumpsDiffer) {
    const dv::FigureFrame quarter = Evaluate(FigureMotion::Run, 0.25f);
    const dv::FigureFrame threeQuarters = Evaluate(FigureMotion::Run, 1.75f);  // loops
    EXPECT_FLOAT_EQ(quarter.leftLeg.x, -quarter.rightLeg.x);
    EXPECT_LT(quarter.leftLeg.x, -30.0f);
    EXPECT_NEAR(threeQuarters.leftLeg.x, -quarter.leftLeg.x, 1e-3f);
    EXPECT_GT(quarter.leftArm.x, 0.0f) << "the arm swings against its leg";
    const FigureMotion jumps[] = {FigureMotion::Jump1, FigureMotion::Jump2, FigureMotion::Jump3, FigureMotion::Jump4};
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const dv::FigureFrame fa = Evaluate(jumps[a], 0.5f), fb = Evaluate(jumps[b], 0.5f);
            const bool same = fa.body == fb.body && fa.leftArm == fb.leftArm && fa.rightArm == fb.rightArm &&
                              fa.leftLeg == fb.leftLeg && fa.rightLeg == fb.rightLeg;
            EXPECT_FALSE(same) << "jump " << a + 1 << " and " << b + 1;
        }
    // A jump lands back in the standing pose.
    EXPECT_NEAR(Evaluate(FigureMotion::Jump2, 1.0f).leftArm.z, 0.0f, 1e-3f);
}

TEST(FigureMotionsTest, TheTableAnswersByName) {
    const auto table = FigureMotionTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Pose("Jump 3", 0.5f).body, Evaluate(FigureMotion::Jump3, 0.5f).body);
    EXPECT_EQ(table.get(), FigureMotionTable().get()) << "one table shared by every figure";
}

}  // namespace
}  // namespace content
