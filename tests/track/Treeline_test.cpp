// Treelines: the wrap by twice their length, the Area swap that lays fresh segments, the
// tutorial stretch on the marked treeline until its first wrap, two treelines leapfrogging
// end to end; and the LevelGen trigger that moves its parent once per pass.
#include "TrackWorld.h"
#include "platform/engine/physics/Physics.h"
#include "track/LevelGen.h"
#include "track/TreelineMovement.h"

using namespace dv;
using namespace trackworld;

namespace {

class TreelineTest : public TrackWorld {
protected:
    void SetUp() override {
        TrackWorld::SetUp();
        point = GameObject::Create("DisappearPoint");
        point->transform()->SetPosition({0, 0, -50});
    }
    TreelineMovement* MakeTreeline(float z, float length, int areaCount, bool planetAOrB = false) {
        auto* go = GameObject::Create("Treeline");
        go->transform()->SetPosition({0, 0, z});
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({10, 1, length});
        auto* line = go->AddComponent<TreelineMovement>();
        line->theCol = box;
        line->dissappearPoint = point->transform();
        line->planetAOrB = planetAOrB;
        for (int i = 0; i < areaCount; ++i)
            line->areas.push_back(MakeArea(Transitions(), Ordinary(), go->transform())->gameObject());
        auto* tutorial = GameObject::Create("Tutorial", go->transform());
        tutorial->SetActive(false);
        line->turorialArea = tutorial;
        return line;
    }
    static int ActiveAreas(const TreelineMovement& line) {
        int n = 0;
        for (const Ref<GameObject>& a : line.areas) n += a->activeSelf();
        return n;
    }
    GameObject* point = nullptr;
};

TEST_F(TreelineTest, WrapsByTwiceItsLengthOncePerFrame) {
    struct Case {
        float length;
        std::vector<float> zPerFrame;  // standing world, starting at -60
    };
    const Case cases[] = {
        {10.0f, {-40.0f, -40.0f}},         // one jump lands above the point
        {4.0f, {-52.0f, -44.0f, -44.0f}},  // still below: jumps again the next frame
    };
    for (const Case& c : cases) {
        StartEngine();
        SetUp();
        MakeGM();
        TreelineMovement* line = MakeTreeline(-60.0f, c.length, 1);
        for (float z : c.zPerFrame) {
            Step();
            EXPECT_FLOAT_EQ(line->transform()->position().z, z) << "length " << c.length;
            EXPECT_EQ(ActiveAreas(*line), 1);
        }
    }
}

TEST_F(TreelineTest, WithoutALengthItSaysSoAndNeverWraps) {
    LogCapture log;
    MakeGM();
    TreelineMovement* flat = MakeTreeline(-60.0f, 0.0f, 1);
    TreelineMovement* none = MakeTreeline(-60.0f, 10.0f, 1);
    none->theCol = nullptr;
    Step(5);
    for (TreelineMovement* line : {flat, none}) {
        EXPECT_EQ(line->transform()->position().z, -60.0f);
        EXPECT_EQ(ActiveAreas(*line), 1);
    }
    EXPECT_EQ(log.Count(LogLevel::ERROR), 2) << "one line per treeline, not one per frame";
}

TEST_F(TreelineTest, EveryWrapLaysAFreshArea) {
    MakeGM();
    TreelineMovement* line = MakeTreeline(0.0f, 100.0f, 1);
    Step();
    auto* area = line->areas[0]->GetComponent<Area>();
    ASSERT_EQ(area->amountOfActiveSegments, 5);
    std::vector<Ref<Piece>> zombiesBefore;
    for (const Ref<Piece>& p : area->pieces)
        if (p->type == PieceType::zombie) zombiesBefore.push_back(p);
    Move(true, 25.0f);
    Simulate(2.1);  // 52.5 units: past the point at -50 once
    EXPECT_NEAR(line->transform()->position().z, 0.0f - 52.5f + 200.0f, 0.5f);
    EXPECT_EQ(area->amountOfActiveSegments, 5);
    EXPECT_TRUE(area->gameObject()->activeSelf());
    for (const Ref<Piece>& p : zombiesBefore) EXPECT_FALSE(p) << "the old zombies went with the old layout";
}

TEST_F(TreelineTest, AreasSwapAtRandomAndOneIsAlwaysShown) {
    MakeGM();
    TreelineMovement* line = MakeTreeline(0.0f, 20.0f, 3);
    Move(true, 28.0f);
    std::set<int> seen;
    for (int i = 0; i < 600; ++i) {
        Step();
        EXPECT_EQ(ActiveAreas(*line), 1);
        EXPECT_TRUE(line->areas[static_cast<size_t>(line->areaIndex)]->activeSelf());
        seen.insert(line->areaIndex);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(TreelineTest, TutorialStretchOnlyOnTheMarkedTreelineUntilItsFirstWrap) {
    struct Case {
        bool tutorialRun, marked;
        bool tutorialShown;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        StartEngine();
        SetUp();
        Prefs::SetInt("isTutorial", c.tutorialRun ? 1 : 0);
        MakeGM(c.tutorialRun);
        TreelineMovement* line = MakeTreeline(0.0f, 100.0f, 2, c.marked);
        Step();
        EXPECT_EQ(line->turorialArea->activeSelf(), c.tutorialShown);
        EXPECT_EQ(ActiveAreas(*line), c.tutorialShown ? 0 : 1);
        Move(true, 25.0f);
        Simulate(2.1);
        EXPECT_FALSE(line->turorialArea->activeSelf()) << "gone after the first wrap";
        EXPECT_EQ(ActiveAreas(*line), 1);
    }
}

TEST_F(TreelineTest, TwoTreelinesLeapfrogEndToEnd) {
    MakeGM();
    TreelineMovement* a = MakeTreeline(0.0f, 100.0f, 2);
    TreelineMovement* b = MakeTreeline(100.0f, 100.0f, 2);
    Move(true, 28.0f);
    for (int i = 0; i < 60 * 60; ++i) {
        Step();
        const float gap = std::fabs(a->transform()->position().z - b->transform()->position().z);
        ASSERT_NEAR(gap, 100.0f, 0.05f) << "frame " << i;
    }
}

TEST_F(TreelineTest, LevelGenMovesItsParentOncePerPass) {
    MakeGM();
    auto* block = GameObject::Create("Block");
    block->transform()->SetPosition({2, 1, 30});
    auto* genGo = GameObject::Create("Gen", block->transform());
    genGo->transform()->SetLocalPosition({0, 0, 5});
    genGo->AddComponent<BoxCollider>()->SetTrigger(true);
    auto* gen = genGo->AddComponent<LevelGen>();
    gen->zDistance = 200.0f;
    // Two bodies pass through the volume in the same moment.
    for (float x : {-0.5f, 0.5f}) {
        auto* body = GameObject::Create("Passer");
        body->transform()->SetPosition({2 + x, 1, 35});
        body->AddComponent<Rigidbody>()->isKinematic = true;
        body->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    }
    Step(3);
    EXPECT_EQ(block->transform()->position().z, 30.0f) << "waits 1 s first";
    Simulate(1.1);
    EXPECT_EQ(block->transform()->position(), Vector3(0, 0, 35.0f + 200.0f));
}

}  // namespace
