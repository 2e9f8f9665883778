// The horde: the anchor's depth by fear-bar value and its groans, each zombie's swarm spot
// around the fallen runner and its way back to formation, and the movement driver's inputs.
#include "audio/SoundArray.h"
#include "chase/ChasePlayer.h"
#include "chase/ChaseStrafer.h"
#include "chase/ChasingManager.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/animation/AnimatorController.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Slider.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"

#include <set>

using namespace dv;

namespace {

class ChaseTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (!Prefs::HasKey("isTutorial")) Prefs::SetInt("isTutorial", 0);
        gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->SetEnabled(false);  // the test moves the run by hand
        gm->canMove = true;
        auto* r = GameObject::Create("Runner");
        runner = r->AddComponent<PlayerController>();
        runner->SetEnabled(false);
    }
    // A fear bar whose value only the test changes.
    ui::Slider* MakeFearBar(float value) {
        auto* go = GameObject::Create("FearBar");
        auto* bar = go->AddComponent<ui::Slider>();
        bar->SetMinValue(0.0f);
        bar->SetMaxValue(100.0f);
        bar->SetValue(value);
        auto* fear = go->AddComponent<FearSystem>();
        fear->fearBar = bar;
        fear->SetEnabled(false);
        return bar;
    }
    SoundArray* MakeGroans() {
        auto* go = GameObject::Create("Groans");
        auto* source = go->AddComponent<AudioSource>();
        auto* groans = go->AddComponent<SoundArray>();
        groans->source = source;
        groans->clips = {AudioClip::FromSamples("groan", std::vector<float>(44100 * 5, 0.1f), 44100, 1)};
        return groans;
    }
    ChasingManager* MakeHorde(float z = -3.0f) {
        auto* go = GameObject::Create("Horde");
        go->transform()->SetPosition({0.5f, 0.2f, z});
        auto* horde = go->AddComponent<ChasingManager>();
        horde->theGM = gm;
        horde->speed = 2.0f;
        return horde;
    }
    GameManager* gm = nullptr;
    PlayerController* runner = nullptr;
};

TEST_F(ChaseTest, AnchorDepthFollowsTheFearBar) {
    struct Case {
        float fear;
        bool moves;
        float depth;
        bool groans;
    };
    const Case cases[] = {
        {0.0f, true, 1.6f, true},    {15.0f, true, 1.6f, true},   {15.1f, true, 0.5f, true},
        {30.0f, true, 0.5f, true},   {30.1f, true, -0.5f, false}, {50.0f, true, -0.5f, false},
        {70.0f, true, -1.5f, false}, {90.0f, true, -2.5f, false}, {95.0f, false, 0.0f, false},
    };
    for (const Case& c : cases) {
        StartEngine();
        SetUp();
        MakeFearBar(c.fear);
        ChasingManager* horde = MakeHorde(-3.0f);
        SoundArray* groans = MakeGroans();
        horde->soundArray = groans;
        Simulate(1.9);
        EXPECT_EQ(horde->playsound, !c.groans) << c.fear << ": a groan is on its way";
        const float z = horde->transform()->position().z;
        if (c.moves) {
            EXPECT_EQ(horde->zLocation, c.depth) << c.fear;
            EXPECT_GT(std::fabs(z - -3.0f), 0.1f) << c.fear;
            Simulate(10.0);
            EXPECT_NEAR(horde->transform()->position().z, c.depth, 1e-3f) << c.fear;
        } else {
            EXPECT_EQ(z, -3.0f) << c.fear << ": the anchor stays";
            EXPECT_EQ(horde->zLocation, -3.0f);
        }
        EXPECT_EQ(horde->transform()->position().x, 0.5f);
        EXPECT_EQ(horde->transform()->position().y, 0.2f);
        EXPECT_EQ(groans->source->isPlaying(), c.groans) << c.fear;
    }
}

TEST_F(ChaseTest, GroansEveryTwoSecondsAtThirtyOrBelow) {
    MakeFearBar(30.0f);
    ChasingManager* horde = MakeHorde();
    SoundArray* groans = MakeGroans();
    horde->soundArray = groans;
    Step();
    Simulate(1.9);
    EXPECT_FALSE(groans->source->isPlaying()) << "the first groan comes 2 s after the bar drops";
    Simulate(0.2);
    EXPECT_TRUE(groans->source->isPlaying());
    groans->source->Stop();
    Simulate(1.0);
    EXPECT_FALSE(groans->source->isPlaying());
    Simulate(1.05);
    EXPECT_TRUE(groans->source->isPlaying()) << "and again about 2 s later";
}

TEST_F(ChaseTest, StoppedRunLeavesTheAnchorWhereItIs) {
    MakeFearBar(10.0f);
    ChasingManager* horde = MakeHorde(-3.0f);
    gm->canMove = false;
    Simulate(3.0);
    EXPECT_EQ(horde->transform()->position().z, -3.0f);
    EXPECT_TRUE(horde->playsound);
}

TEST_F(ChaseTest, ZombiesSwarmTheFallenRunnerAndReturnAfterARevive) {
    runner->transform()->SetPosition({-3.5f, 0, 0});
    auto* hordeGo = GameObject::Create("Horde");
    hordeGo->transform()->SetPosition({0, 0, -4});
    std::vector<ChasePlayer*> zombies;
    for (int i = 0; i < 4; ++i) {
        auto* z = GameObject::Create("Zombie" + std::to_string(i), hordeGo->transform());
        z->transform()->SetLocalPosition({i * 1.0f - 1.5f, 0.1f * i, -1.0f * (i % 2)});
        auto* chase = z->AddComponent<ChasePlayer>();
        chase->speed = 4.0f;
        chase->distance = 1.5f;
        zombies.push_back(chase);
    }
    Simulate(2.0);
    for (ChasePlayer* z : zombies) EXPECT_EQ(z->transform()->localPosition(), z->startPos) << "up: in formation";

    runner->hazardColider = true;
    std::set<std::pair<float, float>> spots;
    for (ChasePlayer* z : zombies) {
        EXPECT_LE(std::fabs(z->locationX), 1.5f);
        EXPECT_LE(std::fabs(z->locationZ), 1.5f);
        spots.insert({z->locationX, z->locationZ});
    }
    EXPECT_EQ(spots.size(), zombies.size()) << "each zombie has a spot of its own";
    const float firstX = zombies[0]->locationX;
    Simulate(0.9);
    EXPECT_EQ(zombies[0]->locationX, firstX) << "the spot holds for timerChaseDuration";
    Simulate(0.2);
    EXPECT_NE(zombies[0]->locationX, firstX) << "then a new one is drawn";
    for (ChasePlayer* z : zombies) {
        const Vector3 p = z->transform()->position();
        // Within the spot's square around the runner, give or take the easing behind a new spot.
        EXPECT_LE(std::fabs(p.x - -3.5f), 1.5f + 1.0f) << z->name();
        EXPECT_LE(std::fabs(p.z - 0.0f), 1.5f + 1.0f) << z->name();
        EXPECT_NEAR(p.y, z->startPos.y, 1e-4f) << "a zombie keeps its own height";
    }
    gm->canMove = false;            // the swarm runs whether the run moves or not
    runner->hazardColider = false;  // revived
    Simulate(4.0);
    for (ChasePlayer* z : zombies)
        EXPECT_LT(glm::distance(z->transform()->localPosition(), z->startPos), 1e-3f) << z->name();
}

TEST_F(ChaseTest, DriverTurnsAsideWhenTheRunStops) {
    gm->speedMoveAnimation = 1.5f;
    auto* model = GameObject::Create("ZombieModel");
    auto* anim = model->AddComponent<Animator>();
    auto controller = std::make_shared<AnimatorController>("Zombie");
    controller->AddFloat("MoveHorizontal");
    controller->AddFloat("MoveVertical");
    controller->AddBool("Grounded");
    controller->AddState("Walk");
    anim->SetController(controller);
    auto* driver = model->AddComponent<ChaseStrafer>();
    driver->Initialize(*model);  // no camera in this scene: the world's axes stand in
    Simulate(2.0);
    EXPECT_EQ(driver->movementSpeed, 1.5f);
    EXPECT_TRUE(anim->GetBool("Grounded"));
    EXPECT_NEAR(driver->m_currentV, 3.0f, 1e-3f);
    EXPECT_NEAR(driver->m_currentH, 0.0f, 1e-3f);
    EXPECT_NEAR(anim->GetFloat("MoveVertical"), 3.0f, 1e-3f);
    EXPECT_NEAR(anim->GetFloat("MoveHorizontal"), 0.0f, 1e-3f);
    EXPECT_GT(model->transform()->position().z, 2.0f * 3.0f * 1.5f) << "pushed forward at about 2 x 3 per second";

    gm->canMove = false;
    Simulate(2.0);
    EXPECT_NEAR(driver->m_currentH, 1.0f, 1e-3f);
    EXPECT_NEAR(anim->GetFloat("MoveHorizontal"), 1.0f, 1e-3f) << "the zombies turn to the side";

    driver->IsDead = true;
    const Vector3 before = model->transform()->position();
    Simulate(0.5);
    EXPECT_EQ(model->transform()->position(), before);
}

}  // namespace
