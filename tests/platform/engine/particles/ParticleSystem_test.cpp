// Particle effects: emission by rate and bursts, lifetimes, changes over life, gravity and
// the play / stop / clear states, all on game time.
#include "platform/engine/particles/ParticleSystem.h"
#include "support/EngineFixture.h"

using namespace dv;
using namespace dv::test;

namespace {

class ParticleTest : public EngineFixture {
protected:
    ParticleTest() { frameTime = 0.1; }
    // A looping effect that emits nothing by itself and whose particles live long.
    ParticleSystem* Make(bool playOnAwake = true) {
        auto* go = GameObject::Create("Effect");
        go->SetActive(false);
        auto* fx = go->AddComponent<ParticleSystem>();
        fx->playOnAwake = playOnAwake;
        fx->rateOverTime = 0.0f;
        fx->startLifetime = 100.0f;
        fx->randomSeed = 7;
        go->SetActive(true);
        return fx;
    }
};

TEST_F(ParticleTest, EmitsAtRateAndInBursts) {
    struct Case {
        float rate;
        std::vector<ParticleBurst> bursts;
        float duration;
        bool looping;
        int frames;
        int expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {10.0f, {}, 5.0f, true, 10, 10, "10 per second for 1 s"},
        {25.0f, {}, 5.0f, true, 20, 50, "25 per second for 2 s"},
        {2.5f, {}, 5.0f, true, 10, 2, "fractions carry over: 2.5 in 1 s shows 2"},
        {2.5f, {}, 5.0f, true, 12, 3, "... and the third at 1.2 s"},
        {0.0f, {{.time = 0.0f, .count = 30}}, 5.0f, true, 1, 30, "a burst at the start of the cycle"},
        {0.0f, {{.time = 0.5f, .count = 4}}, 1.0f, true, 25, 12, "a burst each cycle: 0.5, 1.5 and 2.5 s"},
        {10.0f, {}, 1.0f, false, 30, 10, "a one-shot emits for its duration only"},
    };
    for (const Case& c : cases) {
        auto* fx = Make(false);
        fx->rateOverTime = c.rate;
        fx->bursts = c.bursts;
        fx->duration = c.duration;
        fx->looping = c.looping;
        fx->Play();
        Step(c.frames);
        EXPECT_EQ(fx->particleCount(), c.expected) << c.what;
        Destroy(fx->gameObject());
    }
}

TEST_F(ParticleTest, ParticlesDieAfterTheirLifetimeAndAOneShotEnds) {
    auto* fx = Make(false);
    fx->looping = false;
    fx->duration = 1.0f;
    fx->startLifetime = 0.5f;
    fx->bursts = {{.time = 0.0f, .count = 5}};
    fx->Play();
    Step(1);  // born
    EXPECT_EQ(fx->particleCount(), 5);
    Step(4);  // 0.4 s old
    EXPECT_EQ(fx->particleCount(), 5);
    Step(1);  // 0.5 s old
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_TRUE(fx->isPlaying()) << "still within its 1 s cycle";
    Step(5);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_FALSE(fx->IsAlive());

    fx->Play();  // played again after it ended: a new cycle with a new burst
    Step(1);
    EXPECT_EQ(fx->particleCount(), 5);
}

TEST_F(ParticleTest, SizeColourAndGravityOverLife) {
    auto* fx = Make(false);
    fx->simulationSpace = ParticleSimulationSpace::WORLD;
    fx->transform()->SetPosition({3, 4, 5});
    fx->startLifetime = 1.0f;
    fx->startSpeed = 0.0f;
    fx->startSize = 2.0f;
    fx->startColor = Color{1.0f, 0.5f, 0.5f, 1.0f};
    fx->sizeOverLifetime = Curve::Linear(1.0f, 0.0f);
    fx->colorOverLifetime = Gradient::Linear({1, 1, 1, 1}, {1, 1, 1, 0});
    fx->gravityModifier = 1.0f;
    fx->shapeRadius = 0.0f;
    fx->Emit(1);
    ASSERT_EQ(fx->particleCount(), 1);
    EXPECT_FLOAT_EQ(fx->particles()[0].size, 2.0f);
    Step(5);  // half its life
    const Particle& p = fx->particles()[0];
    EXPECT_NEAR(p.size, 1.0f, 1e-5f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(p.velocity.y, -ParticleSystem::GRAVITY * 0.5f, 1e-4f);
    EXPECT_LT(fx->WorldPosition(p).y, 4.0f);
    EXPECT_NEAR(fx->WorldPosition(p).x, 3.0f, 1e-5f);
}

TEST_F(ParticleTest, PlayStopClearAndActivation) {
    auto* fx = Make(true);  // plays as it becomes active
    fx->rateOverTime = 10.0f;
    EXPECT_TRUE(fx->isPlaying());
    Step(10);
    EXPECT_EQ(fx->particleCount(), 10);

    EXPECT_TRUE(fx->isEmitting());
    fx->Stop();  // emitted particles live on
    EXPECT_FALSE(fx->isEmitting());
    Step(10);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(fx->particleCount(), 10);
    fx->Clear();
    EXPECT_EQ(fx->particleCount(), 0);

    fx->Play();
    Step(5);
    fx->Stop(ParticleStopBehavior::STOP_EMITTING_AND_CLEAR);
    EXPECT_EQ(fx->particleCount(), 0);

    fx->Play();
    engine().SetTimeScale(0.0f);  // game time stands still
    Step(10);
    EXPECT_EQ(fx->particleCount(), 0);
    engine().SetTimeScale(1.0f);
    Step(1);
    EXPECT_EQ(fx->particleCount(), 1);

    fx->gameObject()->SetActive(false);  // deactivating stops and clears
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(fx->particleCount(), 0);
    fx->playOnAwake = false;
    fx->Play();
    EXPECT_FALSE(fx->isPlaying()) << "Play on an inactive effect does nothing";
    fx->gameObject()->SetActive(true);
    EXPECT_FALSE(fx->isPlaying());

    fx->maxParticles = 3;
    fx->Emit(10);
    EXPECT_EQ(fx->particleCount(), 3);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto run = [&] {
        auto* fx = Make(false);
        fx->shape = ParticleShape::SPHERE;
        fx->startSpeed = {1.0f, 3.0f};
        fx->rateOverTime = 40.0f;
        fx->Play();
        Step(5);
        std::vector<float> xs;
        for (const Particle& p : fx->particles()) xs.push_back(p.position.x);
        Destroy(fx->gameObject());
        return xs;
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), 20u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a[0], a[1]);
}

}  // namespace
