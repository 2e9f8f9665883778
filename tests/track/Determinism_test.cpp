// A seeded track world replays exactly: the same seed gives the same world twenty seconds on, and
// another seed a different one.
#include "TrackScene.h"
#include "support/EngineFixture.h"

using namespace dv;

namespace {

class DeterminismTest : public test::EngineFixture {
protected:
    uint64_t PlayTwentySeconds(uint32_t withSeed) {
        seed = withSeed;
        StartEngine();
        trackscene::TrackScene world;
        Build([&] { world = trackscene::Build(); });
        trackscene::TrackBot bot(world);
        for (int i = 0; i < 60 * 20; ++i) {
            bot.Tick();
            Step();
        }
        EXPECT_GT(bot.bumped, 0);
        EXPECT_GT(bot.coins, 0);
        return trackscene::WorldHash();
    }
};

TEST_F(DeterminismTest, SameSeedSameWorld) {
    LogCapture log;
    const uint64_t a = PlayTwentySeconds(7);
    const uint64_t b = PlayTwentySeconds(7);
    const uint64_t c = PlayTwentySeconds(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0);
}

}  // namespace
