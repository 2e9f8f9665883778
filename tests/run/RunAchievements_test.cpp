// Run achievements and distance banners: each threshold unlocks once it is reached or passed,
// even when one frame, one big coin or one death jumps past it.
#include "RunScene.h"

class RunAchievementsTest : public RunSceneTest {
protected:
    void Unlock(std::initializer_list<Achievements> expected, std::initializer_list<Achievements> notExpected) {
        for (Achievements a : expected) EXPECT_TRUE(Unlocked(a)) << static_cast<int>(a);
        for (Achievements a : notExpected) EXPECT_FALSE(Unlocked(a)) << static_cast<int>(a);
    }
};

TEST_F(RunAchievementsTest, AFrameThatJumpsPastAThousandMetresStillUnlocksIt) {
    BuildRun();
    Touch();
    gm->distanceCovered = 999.5f;
    gm->worldSpeedStore = 120.0f;  // 2 m in one frame: 999.5 -> 1001.5
    Step();
    ASSERT_GE(gm->distanceCovered, 1001.0f);
    Unlock({Achievements::FirstMeter}, {Achievements::SecondMeter});
}

TEST_F(RunAchievementsTest, LifetimeBumpsJumpingAWholeBandUnlockEveryBandPassed) {
    // 90 -> 510 at one death: 100 was passed on the way to 500.
    BuildRun();
    Touch();
    gm->totalInfectedCollected = 90;
    gm->infectedCollected = 420;
    gm->bestScore = 1000000;
    gm->HitHazard();
    ASSERT_TRUE(RunUntil([&] { return deathScreen->activeSelf(); }, 1.0));  // after the death routine's delay
    EXPECT_EQ(gm->totalInfectedCollected, 510);
    Unlock({Achievements::FirstBump, Achievements::SecondBump}, {Achievements::ThirdBump});
}

TEST_F(RunAchievementsTest, ARunScoreUnlocksEveryScoreThresholdItReached) {
    struct Case {
        int score;
        std::initializer_list<Achievements> on;
        std::initializer_list<Achievements> off;
    };
    const Case cases[] = {
        {1999, {}, {Achievements::FirstScore}},
        {12000,
         {Achievements::FirstScore, Achievements::SecondScore, Achievements::ThirdScore},
         {Achievements::ForthScore}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        FreshEngine();
        BuildRun();
        Touch();
        gm->canMove = false;
        gm->distanceCovered = static_cast<float>(c.score);  // the score is the whole metres here
        gm->HitHazard();
        ASSERT_EQ(gm->runScore, c.score);
        EXPECT_FALSE(Unlocked(Achievements::FirstScore));  // not before the death screen opens
        ASSERT_TRUE(RunUntil([&] { return deathScreen->activeSelf(); }, 1.0));
        Unlock(c.on, c.off);
    }
}

TEST_F(RunAchievementsTest, TheDistanceBannerShowsOnTheFrameThatReaches250) {
    BuildRun();
    Touch();
    gm->distanceCovered = 249.89f;  // + 0.1 this frame: 249.99
    Step();
    EXPECT_EQ(banner->achievementTittleLabel->text(), "");
    Step();
    ASSERT_GE(gm->distanceCovered, 250.0f);
    EXPECT_EQ(banner->achievementTittleLabel->text(), "250M");
    EXPECT_TRUE(banner->anim->GetBool("Appear"));
}

TEST_F(RunAchievementsTest, TheCountUpOfA152Point6MetreRunEndsAt152AndKeepsRunning) {
    BuildRun();
    Touch();
    gm->canMove = false;
    gm->distanceCovered = 152.6f;
    gm->LerpDeathScreenStats();
    Simulate(1.0);
    EXPECT_EQ(resultLabels[1]->text(), "152 M");
    EXPECT_TRUE(gm->deathStatsLerp);  // 152 never equals 152.6: the count-up keeps the labels live
    gm->runCoins = 30;                // a later doubling counts up too
    Simulate(1.0);
    EXPECT_EQ(resultLabels[0]->text(), "30");
}

TEST_F(RunAchievementsTest, CountUpKeepsMovingAtHighFrameRates) {
    // 200 a second at 300 frames a second is 2/3 of a number per frame.
    frameTime = 1.0 / 300.0;
    BuildRun();
    gm->infectedCollected = 50;
    gm->LerpDeathScreenStats();
    Simulate(0.5);
    EXPECT_EQ(resultLabels[2]->text(), "50");
}
