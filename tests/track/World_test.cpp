// The scrolling world: scrollers and the removal line, ground tiles on long frames, roadside
// intervals, clouds, lifetimes and the near-runner switch.
#include "TrackWorld.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/ui/RectTransform.h"
#include "track/DestroyOverTime.h"
#include "track/EnableNearPlayer.h"
#include "track/GenerateClouds.h"
#include "track/ObjectMovement.h"
#include "track/PathGeneration.h"
#include "track/RandomOutsideGenerator.h"
#include "track/moveCloud.h"

#include <cmath>

using namespace dv;
using namespace trackworld;

namespace {

// Stamps the game time at which each copy of a template woke, then removes the copy.
struct Stamp : Component {
    static inline std::vector<std::pair<double, Vector3>> log;
    static inline bool keep = false;
    void Awake() override {
        log.push_back({Time::time(), transform()->position()});
        if (!keep) Destroy(gameObject());
    }
};

Prefab Stamped(const std::string& name) {
    return Prefab(name, [](GameObject& root) { root.AddComponent<Stamp>(); });
}

class WorldTest : public TrackWorld {
protected:
    void SetUp() override {
        TrackWorld::SetUp();
        Stamp::log.clear();
        Stamp::keep = false;
    }
};

TEST_F(WorldTest, ScrollersMoveWithTheWorldAndEffectsGoBehindTheLine) {
    struct Case {
        const char* what;
        bool canMove, movingBlockSegment, vfxEffect;
        float startZ;
        float expectZ;  // after one second at speed 12; NAN: destroyed
    };
    const Case cases[] = {
        {"scrolls", true, false, false, 5.0f, -7.0f},
        {"stopped world", false, false, false, 5.0f, 5.0f},
        {"moving-block segment drives itself", true, true, false, 5.0f, 5.0f},
        {"effect passes the line at -20", true, false, true, -10.0f, NAN},
        {"effect ahead of the line stays", true, false, true, 10.0f, -2.0f},
        {"effect already behind, world stopped", false, false, true, -25.0f, NAN},
        {"plain object behind the line stays", false, false, false, -25.0f, -25.0f},
    };
    for (const Case& c : cases) {
        StartEngine();
        GameObject::Create("Line")->transform()->SetPosition({0, 0, -20});
        GameObject::Find("Line")->AddComponent<PathDestrucion>();
        auto* go = GameObject::Create("Scroller");
        go->transform()->SetPosition({1, 2, c.startZ});
        auto* m = go->AddComponent<ObjectMovement>();
        m->movingBlockSegment = c.movingBlockSegment;
        m->vfxEffect = c.vfxEffect;
        Ref<GameObject> ref = go;
        Move(c.canMove, 12.0f);
        Simulate(1.0);
        if (std::isnan(c.expectZ)) {
            EXPECT_FALSE(ref) << c.what;
        } else {
            ASSERT_TRUE(ref) << c.what;
            EXPECT_NEAR(ref->transform()->position().z, c.expectZ, 1e-3f) << c.what;
            EXPECT_EQ(ref->transform()->position().x, 1.0f);
        }
    }
}

TEST_F(WorldTest, RemovalLineEndsWithItsScene) {
    SceneManager::Register("WithLine", 1, [] {
        GameObject::Create("Line")->transform()->SetPosition({0, 0, -20});
        GameObject::Find("Line")->AddComponent<PathDestrucion>();
    });
    SceneManager::Register("WithoutLine", 2, [] {
        auto* fx = GameObject::Create("Effect");
        fx->transform()->SetPosition({0, 0, -5});
        fx->AddComponent<ObjectMovement>()->vfxEffect = true;
    });
    SceneManager::LoadScene("WithLine");
    Step(2);
    EXPECT_EQ(PathDestrucion::zPos, -20.0f);
    SceneManager::LoadScene("WithoutLine");
    Step(2);
    EXPECT_EQ(PathDestrucion::zPos, 0.0f);
    EXPECT_EQ(GameObject::Find("Effect"), nullptr) << "behind z = 0, so removed";
}

TEST_F(WorldTest, GroundKeepsUpWhateverTheFrameLength) {
    for (double frame : {1.0 / 60.0, 1.0 / 3.0}) {
        StartEngine();
        frameTime = frame;
        auto* right = GameObject::Create("RightThreshold");
        right->transform()->SetPosition({0, 0, 60});
        auto* left = GameObject::Create("LeftThreshold");
        left->transform()->SetPosition({-3.5f, 0, 60});
        auto* marker = GameObject::Create("LeftMarker");
        marker->transform()->SetPosition({-3.5f, 0, 0});
        marker->AddComponent<ObjectMovement>();
        auto* genGo = GameObject::Create("Ground");
        genGo->AddComponent<ObjectMovement>();
        auto* gen = genGo->AddComponent<PathGeneration>();
        gen->pathPieces = {Prefab("Tile", [](GameObject&) {}), Prefab("Tile", [](GameObject&) {})};
        gen->thresholdPointRight = right->transform();
        gen->thresholdPointLeft = left->transform();
        gen->baseLeftPointPos = marker->transform();
        Move(true, 28.0f);
        for (int i = 0; i < 90; ++i) {
            Step();
            EXPECT_GE(genGo->transform()->position().z, 60.0f) << "frame " << frame;
            EXPECT_GE(marker->transform()->position().z, 60.0f) << "frame " << frame;
            EXPECT_LT(genGo->transform()->position().z, 60.0f + gen->groundSize + 1e-3f);
        }
        // Ground from 0 to 60 at the start, then all the distance scrolled, tile by tile, per side.
        const float scrolled = 28.0f * static_cast<float>(std::min(frame, 1.0 / 3.0)) * 90.0f;
        const int expected = static_cast<int>(std::ceil((60.0f + scrolled) / gen->groundSize));
        EXPECT_NEAR(CountLive("Tile"), 2 * expected, 2) << "frame " << frame;
    }
}

TEST_F(WorldTest, GroundRefusesAGapThatNeverCloses) {
    struct Case {
        const char* what;
        float groundSize;
        bool thresholdMovesWithMarker;
        const char* message;
        int maxTiles;
    };
    const Case cases[] = {
        {"no tile size", 0.0f, false, "positive groundSize", 0},
        {"threshold carried by its marker", 3.2f, true, "threshold moves with its marker",
         PathGeneration::MAX_TILES_PER_FRAME},
    };
    for (const Case& c : cases) {
        StartEngine();
        LogCapture log;
        auto* genGo = GameObject::Create("Ground");
        auto* ahead = GameObject::Create("Threshold", c.thresholdMovesWithMarker ? genGo->transform() : nullptr);
        ahead->transform()->SetPosition({0, 0, 30});
        auto* gen = genGo->AddComponent<PathGeneration>();
        gen->pathPieces = {Prefab("Tile", [](GameObject&) {})};
        gen->thresholdPointRight = ahead->transform();
        gen->groundSize = c.groundSize;
        Step(3);
        EXPECT_EQ(log.Count(LogLevel::ERROR), 1) << c.what;
        EXPECT_TRUE(log.Contains(LogLevel::ERROR, c.message)) << c.what;
        EXPECT_FALSE(gen->enabled()) << c.what;
        EXPECT_EQ(CountLive("Tile"), c.maxTiles) << c.what;
    }
}

TEST_F(WorldTest, RoadsideIntervalsShrinkWithTheSpeedMultiplier) {
    for (float multiplier : {1.0f, 2.0f}) {
        StartEngine();
        Stamp::log.clear();
        MakeGM();
        auto* lo = GameObject::Create("Min");
        lo->transform()->SetPosition({-20, 0, 0});
        auto* hi = GameObject::Create("Max");
        hi->transform()->SetPosition({-10, 0, 0});
        auto* genGo = GameObject::Create("Roadside");
        genGo->transform()->SetPosition({0, 1, 90});
        auto* gen = genGo->AddComponent<RandomOutsideGenerator>();
        gen->timeBetweenObjects = 2.0f;
        gen->objects = {Stamped("Tree"), Stamped("Rock")};
        gen->minPoint = lo->transform();
        gen->maxPoint = hi->transform();
        gen->theGM = GameManager::instance.get();
        Move(false, 12.0f, multiplier);
        Simulate(5.0);
        EXPECT_TRUE(Stamp::log.empty()) << "nothing while the world stands";
        Move(true, 12.0f, multiplier);
        Simulate(300.0);
        ASSERT_GT(Stamp::log.size(), 100u);
        double shortest = 1e9, longest = 0;
        for (size_t i = 1; i < Stamp::log.size(); ++i) {
            const double gap = Stamp::log[i].first - Stamp::log[i - 1].first;
            shortest = std::min(shortest, gap);
            longest = std::max(longest, gap);
            const Vector3 at = Stamp::log[i].second;
            EXPECT_TRUE(at.x >= -20.0f && at.x <= -10.0f && at.y == 1.0f && at.z == 90.0f);
        }
        const double frame = 1.0 / 60.0 + 1e-6;
        EXPECT_GE(shortest, 1.0 / multiplier - frame);
        EXPECT_LE(longest, 3.0 / multiplier + frame);
        EXPECT_LT(shortest, 1.0 / multiplier + 0.1);
        EXPECT_GT(longest, 3.0 / multiplier - 0.1);
    }
}

TEST_F(WorldTest, PrefillLaysTheOpeningStretchAsTheGeneratorWouldHave) {
    MakeGM();
    Move(false, 12.0f);
    auto* lo = GameObject::Create("Min");
    lo->transform()->SetPosition({-20, 0, 0});
    auto* hi = GameObject::Create("Max");
    hi->transform()->SetPosition({-10, 0, 0});
    auto* genGo = GameObject::Create("Roadside");
    genGo->transform()->SetPosition({0, 1, 90});
    auto* gen = genGo->AddComponent<RandomOutsideGenerator>();
    gen->timeBetweenObjects = 2.0f;
    gen->objects = {Stamped("Tree"), Stamped("Rock")};
    gen->minPoint = lo->transform();
    gen->maxPoint = hi->transform();
    gen->theGM = GameManager::instance.get();

    // The game's own sequence is left where it was.
    Random::InitState(5);
    const uint64_t expectedNext = [] {
        Random::InitState(5);
        return Random::NextBits();
    }();
    Random::InitState(5);
    uint64_t stream = 42;
    const int laid = gen->Prefill(-20.0f, 12.0f, stream);
    EXPECT_EQ(Random::NextBits(), expectedNext);

    // 110 m at 12 m/s and a mean interval of 2 s: some 4 or 5 objects, 12 to 36 m apart.
    ASSERT_EQ(static_cast<size_t>(laid), Stamp::log.size());
    ASSERT_GE(laid, 3);
    for (size_t i = 0; i < Stamp::log.size(); ++i) {
        const Vector3 at = Stamp::log[i].second;
        EXPECT_TRUE(at.x >= -20.0f && at.x <= -10.0f && at.y == 1.0f && at.z >= -20.0f && at.z <= 90.0f) << i;
        if (i > 0) {
            const float gap = Stamp::log[i - 1].second.z - at.z;
            EXPECT_TRUE(gap >= 12.0f - 1e-3f && gap <= 36.0f + 1e-3f) << gap;
        }
    }
    EXPECT_LT(Stamp::log.back().second.z, -20.0f + 36.0f + 1e-3f) << "it fills down to the removal line";

    // The same stream lays the same stretch.
    std::vector<Vector3> first;
    for (const auto& e : Stamp::log) first.push_back(e.second);
    Stamp::log.clear();
    uint64_t again = 42;
    gen->Prefill(-20.0f, 12.0f, again);
    ASSERT_EQ(Stamp::log.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(Stamp::log[i].second, first[i]);

    // Once the world moves, the first live object follows the nearest laid one by an interval
    // (or the generator's first wait), as if it had been running all along.
    const float nearest = first.front().z;
    Stamp::log.clear();
    Move(true, 12.0f);
    Simulate(2.5);
    ASSERT_EQ(Stamp::log.size(), 1u);
    const double scrolled = 12.0 * Stamp::log[0].first;
    const double seam = 90.0 - (nearest - scrolled);
    EXPECT_GE(seam, 24.0 - 1e-3);
    EXPECT_LE(seam, 36.0 + 12.0 / 60.0 + 1e-3);

    // Nothing to lay without templates, bounds or a moving world.
    for (float speed : {0.0f, -1.0f}) EXPECT_EQ(gen->Prefill(-20.0f, speed, stream), 0);
    gen->objects.clear();
    EXPECT_EQ(gen->Prefill(-20.0f, 12.0f, stream), 0);
}

TEST_F(WorldTest, CloudsComeInWholeSecondsAndDriftOut) {
    Stamp::keep = true;
    auto* sky = GameObject::Create("Sky");
    sky->transform()->SetPosition({5, 5, 5});
    auto* gen = sky->AddComponent<GenerateClouds>();
    gen->clouds = {Prefab("Cloud", [](GameObject& root) {
        root.AddComponent<Stamp>();
        root.AddComponent<moveCloud>();
        root.transform()->SetLocalScale({3, 3, 3});
    })};
    // Switching the generator off and on must not start a second chain of clouds.
    Step();
    sky->SetActive(false);
    sky->SetActive(true);
    Step();
    EXPECT_EQ(engine().scheduler().routineCount(), 1u);

    Simulate(120.0);
    ASSERT_GT(Stamp::log.size(), 30u);
    bool consecutiveFrames = false;
    for (size_t i = 1; i < Stamp::log.size(); ++i) {
        const double gap = Stamp::log[i].first - Stamp::log[i - 1].first;
        const double whole = std::round(gap);
        if (whole == 0.0) {
            EXPECT_NEAR(gap, 1.0 / 60.0, 1e-4) << "a wait of 0 s ends in the next frame";
            consecutiveFrames = true;
        } else {
            EXPECT_LE(whole, 4.0);
            EXPECT_NEAR(gap, whole, 1e-3) << "waits are whole seconds";
        }
    }
    EXPECT_TRUE(consecutiveFrames);
    for (moveCloud* cloud : FindObjectsOfType<moveCloud>()) {
        EXPECT_EQ(cloud->transform()->parent(), sky->transform());
        EXPECT_EQ(cloud->transform()->localScale(), Vector3(1, 1, 1));
        EXPECT_TRUE(cloud->speed >= 0.01f && cloud->speed <= 0.1f);
        const ui::RectTransform* rt = ui::RectTransform::Of(cloud->gameObject());
        EXPECT_LT(rt->anchoredPosition.x, 600.0f);
    }
}

TEST_F(WorldTest, CloudLeavesAfterAboutLnSixOverItsSpeed) {
    for (float speed : {0.1f, 0.05f}) {
        StartEngine();
        auto* cloud = GameObject::Create("Cloud");
        ui::RectTransform::Of(cloud)->anchoredPosition = {-400, 100};
        cloud->AddComponent<moveCloud>()->speed = speed;
        Ref<GameObject> ref = cloud;
        const float startX = ui::RectTransform::Of(cloud)->WorldRect().x;
        int frames = 0;
        while (ref && frames < 60 * 400) {
            if (frames == 60) {
                EXPECT_GT(ui::RectTransform::Of(cloud)->WorldRect().x, startX + 1.0f) << "drawn further right";
            }
            Step();
            ++frames;
        }
        EXPECT_NEAR(frames / 60.0, std::log(6.0) / speed, 0.1 / speed * 0.05) << "speed " << speed;
    }
}

TEST_F(WorldTest, LifetimeCountsFromTheFirstFrame) {
    auto* fx = GameObject::Create("Effect");
    fx->AddComponent<DestroyOverTime>()->lifeTime = 0.5f;
    Ref<GameObject> ref = fx;
    Step();  // first frame at t = 1/60
    Simulate(0.45);
    EXPECT_TRUE(ref);
    Simulate(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, NearRunnerSwitchLooksFourTimesASecond) {
    MakeRunner({0, 0, 0});
    auto* sign = GameObject::Create("Sign");
    sign->SetActive(false);
    sign->transform()->SetPosition({0, 0, 29});
    auto* shown = GameObject::Create("Shown", sign->transform());
    auto* near = sign->AddComponent<EnableNearPlayer>();
    near->objectToEnable = shown;
    sign->SetActive(true);
    EXPECT_TRUE(shown->activeSelf()) << "checked at once: 29 < 30";
    sign->transform()->SetPosition({0, 0, 30});
    Step(14);
    EXPECT_TRUE(shown->activeSelf()) << "not checked again before 0.25 s";
    Step(2);
    EXPECT_FALSE(shown->activeSelf()) << "30 is not nearer than 30";
    sign->SetActive(false);
    sign->transform()->SetPosition({0, 0, 0});
    Step(30);
    sign->SetActive(true);
    EXPECT_TRUE(shown->activeSelf());
}

}  // namespace
