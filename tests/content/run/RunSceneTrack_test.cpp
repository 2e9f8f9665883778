// The track in the game's own run scene: laid out at the start, moving once the run starts,
// the hazard countdowns restarted by the run controller, and restarts that rebuild it quietly.
#include "content/Scenes.h"
#include "run/GameManager.h"
#include "support/EngineFixture.h"
#include "track/Area.h"
#include "track/HazardGeneration.h"
#include "track/TreelineMovement.h"

using namespace dv;

namespace {

class RunSceneTrackTest : public test::EngineFixture {};

TEST_F(RunSceneTrackTest, TrackIsLaidMovesAndSurvivesRestarts) {
    LogCapture log;
    Prefs::SetInt("isTutorial", 0);
    content::RegisterScenes();
    SceneManager::LoadScene(content::RUN_SCENE);
    for (int round = 0; round < 3; ++round) {
        Step(2);
        auto lines = FindObjectsOfType<TreelineMovement>();
        ASSERT_EQ(lines.size(), 2u) << "round " << round;
        for (TreelineMovement* line : lines) {
            int shown = 0;
            for (const Ref<GameObject>& a : line->areas) {
                if (!a->activeSelf()) continue;
                ++shown;
                EXPECT_GT(a->GetComponent<Area>()->amountOfActiveSegments, 0);
            }
            EXPECT_EQ(shown, 1);
        }
        HazardGeneration* hazards = HazardGeneration::instance.get();
        ASSERT_NE(hazards, nullptr);
        const float z = lines[0]->transform()->position().z;

        PointerDown();
        Step();
        PointerUp();
        Simulate(1.0);
        EXPECT_LT(lines[0]->transform()->position().z, z) << "the world moves after the first touch";
        // Two seconds in, the run controller restarts the countdowns with the lane stagger.
        Simulate(1.2);
        EXPECT_NEAR(std::fabs(hazards->hazardGenCounterRight - hazards->hazardGenCounterLeft), 1.0f, 0.1f);

        ASSERT_NE(GameManager::instance.get(), nullptr);
        GameManager::instance->Restart();
    }
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0);
}

}  // namespace
