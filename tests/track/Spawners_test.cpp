// The lane spawners: the lane stagger, the intervals and their speed scaling (with the 0.05 s
// added at high world speed), nothing in a tutorial run, the one person placed at the start,
// and the run controller's call that restarts the hazard countdowns.
#include "TrackWorld.h"
#include "track/CoinGeneration.h"
#include "track/HazardGeneration.h"
#include "track/InfectedGenerator.h"

#include <map>

using namespace dv;
using namespace trackworld;

namespace {

// Stamps each spawned copy's wake time, place and yaw, then removes it.
struct Spawned : Component {
    struct Entry {
        double time;
        Vector3 at;
        float yaw;
        std::string what;
    };
    static inline std::vector<Entry> log;
    void Awake() override {
        const Vector3 e = transform()->eulerAngles();
        float yaw = e.y > 180.0f ? e.y - 360.0f : e.y;
        log.push_back({Time::time(), transform()->position(), yaw, gameObject()->name});
        Destroy(gameObject());
    }
};

Prefab Template(const std::string& name) {
    return Prefab(name, [](GameObject& root) { root.AddComponent<Spawned>(); });
}

constexpr float RIGHT_X = 0.0f;
constexpr float LEFT_X = -3.5f;
constexpr double FRAME = 1.0 / 60.0 + 1e-6;

class SpawnerTest : public TrackWorld {
protected:
    void SetUp() override {
        TrackWorld::SetUp();
        Spawned::log.clear();
    }
    Transform* Point(const char* name, Vector3 at) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go->transform();
    }
    HazardGeneration* MakeHazards(float mean = 4.0f) {
        auto* gen = Point("Hazards", {RIGHT_X, 0, 80})->gameObject()->AddComponent<HazardGeneration>();
        gen->hazards = {Template("Cone"), Template("Barrier")};
        gen->leftPos = Point("HazardsLeft", {LEFT_X, 0, 80});
        gen->timeBetweenHazards = mean;
        gen->theGM = GameManager::instance.get();
        return gen;
    }
    CoinGeneration* MakeCoins(float mean = 3.0f) {
        auto* gen = Point("Coins", {RIGHT_X, 0, 80})->gameObject()->AddComponent<CoinGeneration>();
        gen->coinsGroups = {Template("Line"), Template("Arc")};
        gen->topPosRight = Point("TopRight", {RIGHT_X, 2, 80});
        gen->topPosLeft = Point("TopLeft", {LEFT_X, 2, 80});
        gen->leftBottomPos = Point("BottomLeft", {LEFT_X, 0, 80});
        gen->timeBetweenCoins = mean;
        return gen;
    }
    InfectedGenerator* MakePeople(float mean = 4.0f) {
        auto* gen = Point("People", {RIGHT_X, 0, 80})->gameObject()->AddComponent<InfectedGenerator>();
        gen->people = {Template("Walker"), Template("Runner")};
        gen->leftLanePos = Point("PeopleLeft", {LEFT_X, 0, 80});
        gen->timeBetweenPeople = mean;
        gen->theGM = GameManager::instance.get();
        return gen;
    }
    // Gaps between consecutive spawns in one lane.
    static std::vector<double> Gaps(float laneX, double after = 0.0) {
        std::vector<double> gaps;
        double last = -1.0;
        for (const Spawned::Entry& e : Spawned::log) {
            if (e.at.x != laneX || e.time < after) continue;
            if (last >= 0.0) gaps.push_back(e.time - last);
            last = e.time;
        }
        return gaps;
    }
    static void ExpectSpread(const std::vector<double>& gaps, double lo, double hi, const std::string& what) {
        ASSERT_GT(gaps.size(), 150u) << what;
        const double shortest = *std::min_element(gaps.begin(), gaps.end());
        const double longest = *std::max_element(gaps.begin(), gaps.end());
        EXPECT_GE(shortest, lo - FRAME) << what;
        EXPECT_LE(longest, hi + FRAME) << what;
        EXPECT_LT(shortest, lo + 0.1) << what << ": the whole range is drawn";
        EXPECT_GT(longest, hi - 0.1) << what;
    }
};

TEST_F(SpawnerTest, HazardIntervalsScaleWithSpeedAndSlowAtTopSpeed) {
    struct Case {
        float multiplier, speed;
        double rightLo, rightHi, leftLo, leftHi;
    };
    const Case cases[] = {
        {1.0f, 27.5f, 2.05, 6.05, 2.0, 6.0},  // above 27: only the right lane slows
        {1.0f, 28.0f, 2.05, 6.05, 2.0, 6.0},  // 28 is not above 28
        {1.0f, 20.0f, 2.0, 6.0, 2.0, 6.0},
        {2.0f, 27.5f, 1.025, 3.025, 1.0, 3.0},  // the 0.05 is added before the division
    };
    for (const Case& c : cases) {
        StartEngine();
        Spawned::log.clear();
        MakeGM();
        MakeHazards();
        Move(true, c.speed, c.multiplier);
        Simulate(1300.0 / c.multiplier);
        const std::string what = "multiplier " + std::to_string(c.multiplier) + " speed " + std::to_string(c.speed);
        ExpectSpread(Gaps(RIGHT_X, 1.5), c.rightLo, c.rightHi, what + " right");
        ExpectSpread(Gaps(LEFT_X, 1.5), c.leftLo, c.leftHi, what + " left");
        for (const Spawned::Entry& e : Spawned::log) {
            EXPECT_TRUE(e.yaw >= -40.0f - 1e-3f && e.yaw <= 40.0f + 1e-3f) << e.yaw;
            EXPECT_EQ(e.at.z, 80.0f);
        }
    }
}

TEST_F(SpawnerTest, HazardsStartAfterOneSecondAndRestartWithTheStagger) {
    MakeGM();
    HazardGeneration* gen = MakeHazards(4.0f);
    EXPECT_EQ(HazardGeneration::instance.get(), gen);
    Move(true, 12.0f);
    Step();
    EXPECT_FLOAT_EQ(gen->hazardGenCounterRight, 1.0f - 1.0f / 60.0f);
    Simulate(1.0);
    ASSERT_EQ(Spawned::log.size(), 2u) << "one hazard in each lane about 1 s in";
    EXPECT_NE(Spawned::log[0].at.x, Spawned::log[1].at.x);
    EXPECT_NEAR(Spawned::log[0].time, 1.0, FRAME);

    // The restart: both lanes at the mean, one of them a second later.
    std::map<bool, int> leftLater;
    for (int i = 0; i < 400; ++i) {
        gen->RealSpwan();
        const float r = gen->hazardGenCounterRight, l = gen->hazardGenCounterLeft;
        EXPECT_TRUE((r == 4.0f && l == 5.0f) || (r == 5.0f && l == 4.0f)) << r << " " << l;
        ++leftLater[l > r];
    }
    // The left lane waits longer when a draw from 0 ... 100 is at most 50: 51 of 101.
    EXPECT_NEAR(leftLater[true] / 400.0, 51.0 / 101.0, 0.08);
}

TEST_F(SpawnerTest, RunControllerRestartsTheHazardCountdowns) {
    GameManager* gm = MakeGM();
    HazardGeneration* gen = MakeHazards(4.0f);
    gen->hazardGenCounterRight = gen->hazardGenCounterLeft = 0.3f;
    gm->StartHazzard();
    EXPECT_EQ(gen->hazardGenCounterRight + gen->hazardGenCounterLeft, 9.0f);
}

TEST_F(SpawnerTest, CoinAndPeopleLanesStartOneSecondApart) {
    for (int spawner = 0; spawner < 2; ++spawner) {
        for (int run = 0; run < 6; ++run) {
            seed = 100 + run;
            StartEngine();
            Spawned::log.clear();
            Prefs::SetInt("isTutorial", 1);  // no person placed at once
            MakeGM();
            if (spawner == 0)
                MakeCoins(3.0f);
            else
                MakePeople(3.0f);
            Move(true, 12.0f);
            Simulate(4.4);
            const char* what = spawner == 0 ? "coins" : "people";
            ASSERT_EQ(Spawned::log.size(), 2u) << what;
            EXPECT_NEAR(Spawned::log[0].time, 3.0, FRAME) << what;
            EXPECT_NEAR(Spawned::log[1].time, 4.0, FRAME) << what;
            EXPECT_NE(Spawned::log[0].at.x, Spawned::log[1].at.x) << what;
        }
    }
}

TEST_F(SpawnerTest, CoinIntervalsIgnoreTheMultiplierPeopleIntervalsDoNot) {
    struct Case {
        bool coins;
        float multiplier;
        double lo, hi;
    };
    const Case cases[] = {
        {true, 1.0f, 1.5, 4.5}, {true, 2.0f, 1.5, 4.5}, {false, 1.0f, 1.5, 4.5}, {false, 2.0f, 0.75, 2.25}};
    for (const Case& c : cases) {
        StartEngine();
        Spawned::log.clear();
        MakeGM();
        if (c.coins)
            MakeCoins(3.0f);
        else
            MakePeople(3.0f);
        Move(true, 12.0f, c.multiplier);
        Simulate(c.coins ? 900.0 : 900.0 / c.multiplier);
        const std::string what = std::string(c.coins ? "coins" : "people") + " x" + std::to_string(c.multiplier);
        for (float lane : {RIGHT_X, LEFT_X}) ExpectSpread(Gaps(lane, 1.0), c.lo, c.hi, what);
    }
}

TEST_F(SpawnerTest, CoinGroupsGoHighOrLowInTheirLane) {
    MakeGM();
    CoinGeneration* gen = MakeCoins(1.0f);
    gen->transform()->SetEulerAngles({0, 30, 0});
    Move(true, 12.0f);
    Simulate(300.0);
    std::map<std::pair<float, float>, int> places;
    for (const Spawned::Entry& e : Spawned::log) {
        ++places[{e.at.x, e.at.y}];
        EXPECT_NEAR(e.yaw, 30.0f, 1e-3f) << "the generator's own rotation";
    }
    EXPECT_EQ(places.size(), 4u) << "top and ground of both lanes";
    for (const auto& [place, n] : places) EXPECT_GT(n, 60) << place.first << "," << place.second;
}

TEST_F(SpawnerTest, StoppedOrTutorialRunsSpawnNothing) {
    struct Case {
        const char* what;
        bool tutorial, canMove, classWideMove;
        bool hazardsAndPeople, coins;
    };
    const Case cases[] = {
        {"tutorial run", true, true, true, true, true},
        {"run stopped", false, false, false, true, true},
        // Hazards and people follow the controller's own flag, coins the class-wide one.
        {"controller stopped", false, false, true, true, false},
        {"class-wide flag down", false, true, false, false, true},
    };
    for (const Case& c : cases) {
        StartEngine();
        Spawned::log.clear();
        Prefs::SetInt("isTutorial", c.tutorial ? 1 : 0);
        MakeGM(c.tutorial);
        if (c.hazardsAndPeople) {
            MakeHazards();
            MakePeople();
        }
        if (c.coins) MakeCoins();
        Move(c.canMove, 12.0f);
        GameManager::_canMove = c.classWideMove;
        Step();
        if (!c.tutorial && c.hazardsAndPeople) {
            // The person placed at the start of an ordinary run, moving or not.
            ASSERT_EQ(Spawned::log.size(), 1u) << c.what;
            Spawned::log.clear();
        }
        Simulate(30.0);
        EXPECT_TRUE(Spawned::log.empty()) << c.what;
    }
}

TEST_F(SpawnerTest, OrdinaryRunStartsWithExactlyOnePerson) {
    std::map<float, int> lanes;
    for (int run = 0; run < 40; ++run) {
        seed = 500 + run;
        StartEngine();
        Spawned::log.clear();
        MakeGM();
        MakePeople(4.0f);
        Move(true, 12.0f);
        Step();
        ASSERT_EQ(Spawned::log.size(), 1u);
        EXPECT_TRUE(Spawned::log[0].yaw >= -45.0f - 1e-3f && Spawned::log[0].yaw <= 45.0f + 1e-3f);
        ++lanes[Spawned::log[0].at.x];
        Simulate(3.9);
        EXPECT_EQ(Spawned::log.size(), 1u) << "the countdowns have not fired yet";
    }
    EXPECT_EQ(lanes.size(), 2u);
    EXPECT_GT(lanes[LEFT_X], 8);
    EXPECT_GT(lanes[RIGHT_X], 8);
}

}  // namespace
