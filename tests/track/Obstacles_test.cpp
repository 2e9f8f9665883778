// Obstacles on the track: the moving block's drive range, its holds by ramp blocks and trains,
// the people it knocks over, and where big and slide hazards end up when they are made.
#include "TrackWorld.h"
#include "chase/SFXSoundShuffle.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/animation/AnimatorController.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Physics.h"
#include "track/BigHazzard.h"
#include "track/InfectedPerson.h"
#include "track/ObjectMovement.h"
#include "track/SlideHazard.h"

using namespace dv;
using namespace trackworld;

namespace {

class ObstacleTest : public TrackWorld {
protected:
    void SetUp() override {
        TrackWorld::SetUp();
        gm = MakeGM();
        runner = MakeRunner({0, 0, 0});
        runner->infectedVFX = Prefab("InfectedFx", [](GameObject&) {});
        runner->zombieBloodVFX = Prefab("BloodFx", [](GameObject&) {});
        runner->zombieSpillVFX = Prefab("SpillFx", [](GameObject&) {});
    }
    // A block as a slot leaves it: inside a segment that scrolls with the world, place recorded.
    MovingBlock* MakeBlock(float z, bool scrollingSegment = false) {
        auto* segment = GameObject::Create("Segment");
        if (scrollingSegment) segment->AddComponent<ObjectMovement>();
        auto* go = GameObject::Create("Block", segment->transform());
        go->transform()->SetPosition({0, 0, z});
        go->AddComponent<Rigidbody>()->isKinematic = true;
        auto* box = go->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        auto* block = go->AddComponent<MovingBlock>();
        block->SetLocation();
        return block;
    }
    GameObject* MakeTagged(const char* tag, Vector3 at, Vector3 size = {2, 2, 2}) {
        auto* go = GameObject::Create(tag);
        go->tag = tag;
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    InfectedPerson* MakePerson(Vector3 at) {
        GameObject* go = MakeTagged("Infected", at, {1, 2, 1});
        auto* person = go->AddComponent<InfectedPerson>();
        person->pointerImg = GameObject::Create("Pointer", go->transform());
        return person;
    }
    GameManager* gm = nullptr;
    PlayerController* runner = nullptr;
};

TEST_F(ObstacleTest, DrivesOnlyNearTheRunnerWhileTheRunMoves) {
    struct Case {
        const char* what;
        float z;
        bool held, moving;
        float expectMoved;  // in 0.5 s at world speed 12
    };
    const Case cases[] = {
        {"80 ahead: out of range", 80.0f, false, true, 0.0f},
        {"75 ahead: out of range", 75.0f, false, true, 0.0f},
        {"74 ahead: drives", 74.0f, false, true, -6.0f},
        {"held ahead", 40.0f, true, true, 0.0f},
        {"held at -24: still held", -24.0f, true, true, 0.0f},
        {"held but 30 behind: drives", -30.0f, true, true, -6.0f},
        {"run stopped", 40.0f, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        MovingBlock* block = MakeBlock(c.z);
        Move(c.moving, 12.0f);
        Step();
        block->hitBlock = c.held;
        const float before = block->transform()->position().z;
        Simulate(0.5);
        EXPECT_NEAR(block->transform()->position().z - before, c.expectMoved, 0.25f) << c.what;
        Destroy(block->transform()->parent()->gameObject());
        Step();
    }
}

TEST_F(ObstacleTest, ClosesInAtTwiceTheWorldSpeedFrom75Units) {
    MovingBlock* block = MakeBlock(80.0f, /*scrollingSegment=*/true);
    Move(true, 12.0f);
    Simulate(5.0 / 12.0);  // the segment alone brings it to 75
    EXPECT_NEAR(block->transform()->position().z, 75.0f, 0.25f);
    Simulate(1.0);
    EXPECT_NEAR(block->transform()->position().z, 75.0f - 24.0f, 0.5f);
}

TEST_F(ObstacleTest, RampBlocksHoldWithin75UnitsUntilLeft) {
    for (float z : {74.0f, 76.0f}) {
        MovingBlock* block = MakeBlock(z);
        GameObject* ramp = MakeTagged("RampBlock", {0, 0, z});
        Step(3);
        EXPECT_EQ(block->hitBlock, z < 75.0f) << z;
        ramp->transform()->SetPosition({0, 0, z + 50});
        Step(3);
        EXPECT_FALSE(block->hitBlock) << "leaving the ramp block's trigger ends the hold";
        Destroy(ramp);
        Destroy(block->transform()->parent()->gameObject());
        Step();
    }
}

TEST_F(ObstacleTest, TrainsAheadHoldForOneSecond) {
    struct Case {
        float z;
        bool held;
    };
    for (const Case c : {Case{10.0f, true}, Case{0.0f, false}, Case{-10.0f, false}}) {
        MovingBlock* block = MakeBlock(c.z);
        GameObject* train = MakeTagged("Train", {0, 0, c.z}, {2, 2, 20});
        Step(3);
        EXPECT_EQ(block->hitBlock, c.held) << c.z;
        Simulate(0.9);
        EXPECT_EQ(block->hitBlock, c.held) << c.z;
        Simulate(0.2);
        EXPECT_FALSE(block->hitBlock) << "free again after 1 s though still inside, z " << c.z;
        Destroy(train);
        Destroy(block->transform()->parent()->gameObject());
        Step();
    }
}

TEST_F(ObstacleTest, BumpsPeopleWithin50UnitsWithoutCountingThem) {
    for (float z : {49.0f, 51.0f}) {
        StartEngine();
        SetUp();
        MovingBlock* block = MakeBlock(z);
        InfectedPerson* person = MakePerson({0, 0, z});
        const int infectedBefore = gm->infectedCollected;
        Step(3);
        const bool bumped = z < 50.0f;
        EXPECT_EQ(person->notKilled, !bumped) << z;
        EXPECT_EQ(person->pointerImg->activeSelf(), !bumped);
        for (const char* fx : {"InfectedFx", "BloodFx", "SpillFx"}) EXPECT_EQ(CountLive(fx), bumped ? 1 : 0) << fx;
        if (bumped) {
            Vector3 spill = GameObject::Find("SpillFx")->transform()->position();
            EXPECT_EQ(spill, Vector3(0, 0.25f, z));
            EXPECT_EQ(GameObject::Find("BloodFx")->transform()->position(), Vector3(0, 1, z - 1));
            EXPECT_EQ(GameObject::Find("InfectedFx")->transform()->position(), Vector3(0, 1, z));
        }
        EXPECT_EQ(gm->infectedCollected, infectedBefore) << "the run's counters stay as they were";
        EXPECT_FALSE(block->hitBlock);
    }
}

TEST_F(ObstacleTest, BumpedPersonIsThrownWithinTheWorldSpeedRanges) {
    // A zombie sound player, and people with a dying animation and a still body.
    auto* shuffleGo = GameObject::Create("ZombieSounds");
    auto* shuffle = shuffleGo->AddComponent<SFXSoundShuffle>();
    shuffle->source = shuffleGo->AddComponent<AudioSource>();
    shuffle->clipsZombie = {AudioClip::FromSamples("zombie", std::vector<float>(44100, 0.1f), 44100, 1)};
    auto controller = std::make_shared<AnimatorController>("Person");
    controller->AddBool("IsDead");
    controller->AddState("Stand");
    const float w = 20.0f;
    Move(true, w);
    float minX = w, maxX = -w, minY = w, maxY = 0.0f, minZ = w, maxZ = -w;
    for (int i = 0; i < 300; ++i) {
        InfectedPerson* person = MakePerson({0, 0, 30});
        auto* anim = person->gameObject()->AddComponent<Animator>();
        anim->SetController(controller);
        person->anim = anim;
        auto* body = person->gameObject()->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->constraints = RigidbodyConstraints::FREEZE_ALL;
        person->theRB = body;
        shuffle->source->Stop();

        person->ChangeToCorona();
        EXPECT_TRUE(anim->GetBool("IsDead"));
        EXPECT_FALSE(person->notKilled);
        EXPECT_FALSE(person->toAddInfect);
        EXPECT_FALSE(person->pointerImg->activeSelf());
        EXPECT_TRUE(shuffle->source->isPlaying()) << "a zombie sound on the turn";
        EXPECT_EQ(body->constraints, RigidbodyConstraints::NONE);
        EXPECT_TRUE(body->useGravity);
        const Vector3 v = body->velocity();
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);

        // A second bump only hides the marker again: no second sound, no new throw.
        person->pointerImg->SetActive(true);
        shuffle->source->Stop();
        body->SetVelocity({0, 0, 0});
        person->ChangeToCorona();
        EXPECT_FALSE(person->pointerImg->activeSelf());
        EXPECT_FALSE(shuffle->source->isPlaying());
        EXPECT_EQ(body->velocity(), Vector3(0, 0, 0));
        Destroy(person->gameObject());
    }
    EXPECT_GE(minX, -w);
    EXPECT_LE(maxX, w);
    EXPECT_GE(minY, 0.7f * w);
    EXPECT_LE(maxY, w);
    EXPECT_GE(minZ, -w);
    EXPECT_LE(maxZ, w + 5.0f);
    // The whole of each range is drawn, the forward one past the world speed.
    EXPECT_LT(minX, -0.8f * w);
    EXPECT_GT(maxX, 0.8f * w);
    EXPECT_LT(minY, 0.75f * w);
    EXPECT_GT(maxY, 0.95f * w);
    EXPECT_LT(minZ, -0.8f * w);
    EXPECT_GT(maxZ, w + 2.0f);
}

TEST_F(ObstacleTest, BigHazardsMakeRoomForOneAnother) {
    Prefab big("Big", [](GameObject& root) {
        root.tag = "BigHazard";
        root.AddComponent<BigHazzard>();
    });
    struct Case {
        Vector3 at;
        Vector3 expect;
    };
    const Case cases[] = {
        {{-3.5f, 0, 55}, {-3.5f, 0, -12}},       // 5 units behind the first one
        {{-3.5f, 0, 60}, {-3.5f, 0, -12}},       // exactly 10 units: still too close
        {{0, 0, 50}, {-3.5f, 0, -12}},           // beside it: moves to the x of the hazard it met
        {{-3.5f, 0, 60.5f}, {-3.5f, 0, 60.5f}},  // 10.5 units: stays
    };
    Instantiate(big, {-3.5f, 0, 50}, QuaternionIdentity());
    for (const Case& c : cases) {
        GameObject* copy = Instantiate(big, c.at, QuaternionIdentity());
        EXPECT_EQ(copy->transform()->position(), c.expect) << c.at.z;
        Destroy(copy);
        Step();
    }
}

TEST_F(ObstacleTest, SlideHazardsFaceTheRunnersWay) {
    runner->transform()->SetEulerAngles({0, 15, 0});
    Prefab slide("Slide", [](GameObject& root) { root.AddComponent<SlideHazard>(); });
    GameObject* copy = Instantiate(slide, {0, 0, 40}, QuaternionFromEuler({0, 33, 0}));
    const Quaternion a = copy->transform()->rotation(), b = runner->transform()->rotation();
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f);
}

}  // namespace
