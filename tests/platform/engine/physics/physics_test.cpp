#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"

#include <cstring>
#include <limits>

namespace dv {
namespace {

// Logs the trigger calls it receives as "enter <other object>" / "exit <other object>".
class Recorder : public Component {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.gameObject()->name); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.gameObject()->name); }
};

using Events = std::vector<std::string>;

GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return go;
}

class PhysicsTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        LayerMask::ResetNames();
    }
    // Advances whole physics steps (the fixture's frames are shorter than a step).
    void Steps(int n) {
        const float step = engine().fixedDeltaTime();
        for (int i = 0; i < n; ++i) engine().Frame(step);
    }
};

// ---------------------------------------------------------------- bodies

struct LandingCase {
    const char* what;
    ColliderShape shape;
    float restingY;  // the object's origin once it rests on the ground's top at y = 0.5
};

class LandingTest : public PhysicsTest, public ::testing::WithParamInterface<LandingCase> {};

// A body dropped from 3 m comes to rest on a static box with its lowest point on the top face.
TEST_P(LandingTest, BodyLandsOnBoxAndRests) {
    const LandingCase& c = GetParam();
    Box("Ground", {0, 0, 0}, {10, 1, 10});
    GameObject* go = GameObject::Create("Body");
    go->transform()->SetPosition({0, 3, 0});
    if (c.shape == ColliderShape::CAPSULE) {
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.3f);
        cap->SetHeight(1.8f);
        cap->SetCenter({0, 0.9f, 0});  // feet at the origin
    } else if (c.shape == ColliderShape::SPHERE) {
        go->AddComponent<SphereCollider>()->SetRadius(0.5f);
    } else {
        go->AddComponent<BoxCollider>();
    }
    auto* body = go->AddComponent<Rigidbody>();
    body->constraints = RigidbodyConstraints::FREEZE_ROTATION;

    Steps(25);  // half a second: still falling
    EXPECT_GT(go->transform()->position().y, c.restingY + 0.3f) << c.what;
    EXPECT_LT(body->velocity().y, -2.0f) << c.what;
    Steps(150);
    EXPECT_NEAR(go->transform()->position().y, c.restingY, 0.03f) << c.what;
    EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 0.05f) << c.what;
    EXPECT_NEAR(go->transform()->position().x, 0.0f, 1e-3f) << c.what;
    Steps(200);  // resting bodies go to sleep and stay put
    EXPECT_TRUE(body->IsSleeping()) << c.what;
    EXPECT_NEAR(go->transform()->position().y, c.restingY, 0.03f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Shapes, LandingTest,
                         ::testing::Values(LandingCase{"capsule", ColliderShape::CAPSULE, 0.5f},
                                           LandingCase{"sphere", ColliderShape::SPHERE, 1.0f},
                                           LandingCase{"box", ColliderShape::BOX, 1.0f}));

// Setting the velocity replaces all three components; frozen axes and gravity off keep still.
TEST_F(PhysicsTest, VelocityConstraintsAndGravity) {
    struct Case {
        const char* what;
        RigidbodyConstraints constraints;
        bool useGravity;
        Vector3 velocity;
        Vector3 expectedMove;  // after one second, no ground
    };
    const Case cases[] = {
        // 50 steps of semi-implicit Euler: -g dt^2 n (n + 1) / 2
        {"free fall", RigidbodyConstraints::NONE, true, {0, 0, 0}, {0, -9.81f * 0.0004f * 1275.0f, 0}},
        {"no gravity drifts", RigidbodyConstraints::NONE, false, {1, 0, 2}, {1, 0, 2}},
        {"y frozen: no fall", RigidbodyConstraints::FREEZE_POSITION_Y, true, {1, 5, 0}, {1, 0, 0}},
        {"all frozen", RigidbodyConstraints::FREEZE_ALL, true, {3, 3, 3}, {0, 0, 0}},
    };
    int i = 0;
    std::vector<std::pair<GameObject*, Rigidbody*>> made;
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create(c.what);
        go->transform()->SetPosition({10.0f * i++, 0, 0});
        go->AddComponent<SphereCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->constraints = c.constraints;
        rb->useGravity = c.useGravity;
        rb->angularDrag = 0.0f;
        rb->SetVelocity({7, 7, 7});
        rb->SetVelocity(c.velocity);  // replaces, does not add
        made.emplace_back(go, rb);
    }
    Steps(50);
    i = 0;
    for (const Case& c : cases) {
        const Vector3 moved = made[static_cast<size_t>(i)].first->transform()->position() - Vector3(10.0f * i, 0, 0);
        EXPECT_NEAR(moved.x, c.expectedMove.x, 0.01f) << c.what;
        EXPECT_NEAR(moved.y, c.expectedMove.y, 0.01f) << c.what;
        EXPECT_NEAR(moved.z, c.expectedMove.z, 0.01f) << c.what;
        ++i;
    }
    // A set velocity reads back as set, and a later set clears the other components.
    Rigidbody* drift = made[1].second;
    drift->SetVelocity({0, 0, 3});
    EXPECT_EQ(drift->velocity(), Vector3(0, 0, 3));
}

// Each force mode gives the velocity its rule computes, after one step of 0.02 s.
TEST_F(PhysicsTest, ForceModes) {
    struct Case {
        const char* what;
        ForceMode mode;
        float amount;
        float mass;
        float expected;  // metres per second along x
    };
    const Case cases[] = {
        {"force: F dt / m", ForceMode::FORCE, 100.0f, 2.0f, 1.0f},
        {"acceleration: a dt", ForceMode::ACCELERATION, 50.0f, 2.0f, 1.0f},
        {"impulse: J / m", ForceMode::IMPULSE, 2.0f, 2.0f, 1.0f},
        {"velocity change", ForceMode::VELOCITY_CHANGE, 1.0f, 5.0f, 1.0f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create(c.what);
        go->transform()->SetPosition({x += 10.0f, 0, 0});
        go->AddComponent<SphereCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->mass = c.mass;
        Steps(1);  // the mass is applied
        rb->AddForce({c.amount, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << c.what;
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << c.what << ": a force lasts one step";
        Destroy(go);
    }
    // A mass that is not positive is reported once and replaced by 1 g.
    LogCapture capture;
    GameObject* go = GameObject::Create("Weightless");
    go->transform()->SetPosition({-10, 0, 0});
    go->AddComponent<SphereCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->mass = -1.0f;
    Steps(1);
    rb->AddForce({0.001f, 0, 0}, ForceMode::IMPULSE);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    EXPECT_TRUE(capture.Contains(LogLevel::WARNING, "mass -1"));
}

// Fields changed at run time take effect at the next step: a kinematic body made dynamic falls.
TEST_F(PhysicsTest, KinematicMadeDynamicFalls) {
    GameObject* go = GameObject::Create("Crate");
    go->transform()->SetPosition({0, 5, 0});
    go->AddComponent<BoxCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->SetVelocity({0, 10, 0});  // ignored: kinematic bodies move by transform
    Steps(20);
    EXPECT_EQ(go->transform()->position(), Vector3(0, 5, 0));
    rb->isKinematic = false;
    Steps(20);
    EXPECT_NEAR(go->transform()->position().y, 5.0f - 9.81f * 0.0004f * 210.0f, 1e-3f);
    rb->useGravity = false;
    rb->SetVelocity({0, 0, 0});
    const float y = go->transform()->position().y;
    Steps(20);
    EXPECT_NEAR(go->transform()->position().y, y, 1e-5f);
}

// MovePosition and MoveRotation place a kinematic or dynamic body at the next step; the transform follows.
TEST_F(PhysicsTest, MovePositionAndRotationForBothKinds) {
    for (bool kinematic : {true, false}) {
        GameObject* go = GameObject::Create(kinematic ? "kinematic" : "dynamic");
        go->AddComponent<BoxCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = false;
        Steps(1);
        rb->MovePosition({2, 3, 4});
        const Quaternion turned = QuaternionFromEuler({0, 90, 0});
        rb->MoveRotation(turned);
        EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 0)) << "not before the step";
        EXPECT_EQ(go->transform()->rotation(), QuaternionIdentity());
        EXPECT_FALSE(Physics::CheckSphere({9, 9, 9}, 0.1f));  // a query in between changes nothing
        Steps(1);
        EXPECT_NEAR(glm::length(go->transform()->position() - Vector3(2, 3, 4)), 0.0f, 1e-4f) << go->name;
        EXPECT_NEAR(glm::length(rb->position() - Vector3(2, 3, 4)), 0.0f, 1e-4f) << go->name;
        EXPECT_NEAR(std::fabs(glm::dot(go->transform()->rotation(), turned)), 1.0f, 1e-5f) << go->name;
        Destroy(go);
        Steps(1);
    }
}

// A sleeping body wakes when a kinematic body moved by its transform runs into it, and is pushed.
TEST_F(PhysicsTest, SleepingBodyWakesWhenTouched) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = crate->AddComponent<Rigidbody>();
    Steps(150);
    ASSERT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    GameObject* pusher = Box("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
    pusher->AddComponent<Rigidbody>()->isKinematic = true;
    for (int i = 0; i < 60; ++i) {
        pusher->transform()->Translate({0.05f, 0, 0});
        Steps(1);
    }
    EXPECT_GT(crate->transform()->position().x, 0.3f);
    // Teleporting a dynamic body through its transform moves it too, velocity kept.
    crate->transform()->SetPosition({10, 5, 0});
    Steps(1);
    EXPECT_NEAR(crate->transform()->position().x, 10.0f, 0.2f);
    EXPECT_GT(crate->transform()->position().y, 4.5f);
}

// ---------------------------------------------------------------- triggers

struct PairCase {
    const char* what;
    bool moverHasBody;
    bool moverTrigger;
    bool gateTrigger;
    bool reports;
};

class TriggerPairTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// A box moved by its transform passes through a gate; both sides hear enter and exit once,
// when at least one is a trigger and at least one has a body.
TEST_P(TriggerPairTest, MovedBoxPassesThroughGate) {
    const PairCase& c = GetParam();
    GameObject* gate = Box("Gate", {0, 0, 0}, {1, 2, 1}, c.gateTrigger);
    GameObject* mover = Box("Mover", {-4, 0, 0}, {1, 1, 1}, c.moverTrigger);
    if (c.moverHasBody) mover->AddComponent<Rigidbody>()->isKinematic = true;
    auto* gateLog = gate->AddComponent<Recorder>();
    auto* moverLog = mover->AddComponent<Recorder>();
    std::vector<Events> gateAt;
    for (int i = 0; i < 80; ++i) {
        mover->transform()->Translate({0.1f, 0, 0});
        Steps(1);
        if (i == 40) gateAt.push_back(gateLog->events);  // mover at x = 0.1: inside
    }
    if (c.reports) {
        EXPECT_EQ(gateLog->events, (Events{"enter Mover", "exit Mover"})) << c.what;
        EXPECT_EQ(moverLog->events, (Events{"enter Gate", "exit Gate"})) << c.what;
        EXPECT_EQ(gateAt[0], (Events{"enter Mover"})) << c.what;
    } else {
        EXPECT_TRUE(gateLog->events.empty()) << c.what;
        EXPECT_TRUE(moverLog->events.empty()) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerPairTest,
    ::testing::Values(PairCase{"kinematic solid into static trigger", true, false, true, true},
                      PairCase{"kinematic trigger into static solid", true, true, false, true},
                      PairCase{"kinematic trigger into static trigger", true, true, true, true},
                      PairCase{"static trigger into static trigger: no body", false, true, true, false},
                      PairCase{"kinematic solid into static solid: no trigger", true, false, false, false}));

// A collider on a child of a body reports to the child's object and to the body's object.
TEST_F(PhysicsTest, ChildColliderReportsToBodyObject) {
    GameObject* runner = GameObject::Create("Runner");
    runner->transform()->SetPosition({0, 0, -5});
    auto* rb = runner->AddComponent<Rigidbody>();
    rb->useGravity = false;
    auto* runnerLog = runner->AddComponent<Recorder>();
    GameObject* feet = Box("Feet", {0, 0, -5}, {1, 1, 1}, true, runner->transform());
    auto* feetLog = feet->AddComponent<Recorder>();
    EXPECT_EQ(feet->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    GameObject* coin = Box("Coin", {0, 0, 0}, {1, 1, 1}, true);
    auto* coinLog = coin->AddComponent<Recorder>();
    rb->SetVelocity({0, 0, 5});
    Steps(100);  // 10 m: through the coin
    EXPECT_EQ(runnerLog->events, (Events{"enter Coin", "exit Coin"}));
    EXPECT_EQ(feetLog->events, (Events{"enter Coin", "exit Coin"}));
    EXPECT_EQ(coinLog->events, (Events{"enter Feet", "exit Feet"}));
}

// A body made of several solid children reports the child that touched, and the body's
// object hears it too.
TEST_F(PhysicsTest, BodyOfSeveralCollidersReportsTheOneThatTouched) {
    GameObject* cart = GameObject::Create("Cart");
    auto* rb = cart->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    auto* cartLog = cart->AddComponent<Recorder>();
    Box("Left", {-2, 0, 0}, {1, 1, 1}, false, cart->transform());
    Box("Right", {2, 0, 0}, {1, 1, 1}, false, cart->transform());
    GameObject* gate = Box("Gate", {2, 0, 3}, {1, 1, 1}, true);
    auto* gateLog = gate->AddComponent<Recorder>();
    for (int i = 0; i < 60; ++i) {
        cart->transform()->Translate({0, 0, 0.1f});
        Steps(1);
    }
    EXPECT_EQ(gateLog->events, (Events{"enter Right", "exit Right"}));
    EXPECT_EQ(cartLog->events, (Events{"enter Gate", "exit Gate"}));
}

// Removing a Rigidbody leaves its colliders in the world: they belong to the next body up (or
// become static), and pairs that no longer qualify end after the next step, told to both sides.
TEST_F(PhysicsTest, RemovedBodyHandsItsCollidersOn) {
    GameObject* runner = GameObject::Create("Runner");
    auto* runnerBody = runner->AddComponent<Rigidbody>();
    runnerBody->isKinematic = true;
    GameObject* model = Box("Model", {0, 0, 0}, {1, 1, 1}, false, runner->transform());
    auto* modelBody = model->AddComponent<Rigidbody>();
    modelBody->useGravity = false;
    auto* modelCollider = model->GetComponent<BoxCollider>();
    EXPECT_EQ(modelCollider->attachedRigidbody(), modelBody);
    Steps(1);
    DestroyImmediate(modelBody);  // the character copy loses its own body
    EXPECT_EQ(modelCollider->attachedRigidbody(), runnerBody);
    GameObject* coin = Box("Coin", {0, 0, 3}, {1, 1, 1}, true);
    auto* coinLog = coin->AddComponent<Recorder>();
    for (int i = 0; i < 30; ++i) {
        runner->transform()->Translate({0, 0, 0.1f});
        Steps(1);
    }
    EXPECT_EQ(coinLog->events, (Events{"enter Model"})) << "the model moves with the runner's body";
    DestroyImmediate(runnerBody);  // now nothing has a body: the pair no longer qualifies
    Steps(1);
    EXPECT_EQ(coinLog->events, (Events{"enter Model", "exit Model"}));
    // Re-parenting under a body attaches the collider to it.
    GameObject* cart = GameObject::Create("Cart");
    auto* cartBody = cart->AddComponent<Rigidbody>();
    cartBody->isKinematic = true;
    model->transform()->SetParent(cart->transform());
    Steps(1);
    EXPECT_EQ(modelCollider->attachedRigidbody(), cartBody);
    EXPECT_EQ(coinLog->events.back(), "enter Model");
}

// A frozen body on a scrolling segment rides along exactly (its local values do not drift),
// meets the runner's trigger on the way, and flies off once freed and thrown.
TEST_F(PhysicsTest, FrozenBodyRidesItsSegmentUntilFreed) {
    GameObject* segment = GameObject::Create("Segment");
    segment->transform()->SetPosition({0, 0, 10});
    GameObject* person = Box("Person", {0, 0.9f, 10}, {0.9f, 1.8f, 0.7f}, true, segment->transform());
    auto* rb = person->AddComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FREEZE_ALL;
    rb->useGravity = false;
    auto* personLog = person->AddComponent<Recorder>();
    GameObject* runner = Box("Runner", {0, 0.9f, 0}, {0.6f, 1.8f, 0.6f}, true);
    runner->AddComponent<Rigidbody>()->useGravity = false;
    const Vector3 local = person->transform()->localPosition();
    for (int i = 0; i < 100; ++i) {
        segment->transform()->Translate({0, 0, -0.12f});
        Steps(1);
    }
    EXPECT_EQ(person->transform()->localPosition(), local);
    EXPECT_NEAR(person->transform()->position().z, -2.0f, 1e-3f);
    EXPECT_EQ(personLog->events, (Events{"enter Runner", "exit Runner"}));

    rb->constraints = RigidbodyConstraints::NONE;
    rb->useGravity = true;
    rb->SetVelocity({0, 5, 3});
    Steps(25);
    EXPECT_GT(person->transform()->localPosition().y, local.y + 1.0f);
    EXPECT_GT(person->transform()->localPosition().z, local.z + 1.0f);
}

// The slide: a lower, shorter capsule no longer touches what hangs above it, and touches again
// when it stands up.
TEST_F(PhysicsTest, CapsuleHeightAndCentreChangeWhatItTouches) {
    GameObject* runner = GameObject::Create("Runner");
    auto* cap = runner->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.3f);
    cap->SetHeight(1.8f);
    cap->SetCenter({0, 0.83f, 0});
    cap->SetTrigger(true);
    runner->AddComponent<Rigidbody>()->isKinematic = true;
    auto* log = runner->AddComponent<Recorder>();
    GameObject* bar = Box("Bar", {0, 1.5f, 0}, {3, 0.4f, 0.5f});  // bottom at 1.3
    bar->layer = 3;

    Steps(2);
    EXPECT_EQ(log->events, (Events{"enter Bar"}));
    EXPECT_NEAR(cap->bounds().max().y, 1.73f, 1e-4f);

    cap->SetHeight(0.9f);
    cap->SetCenter({0, 0.45f, 0});
    EXPECT_NEAR(cap->bounds().max().y, 0.9f, 1e-4f);
    EXPECT_TRUE(Physics::OverlapSphere({0, 1.3f, 0}, 0.1f, LayerMask::Bit(0)).empty()) << "queries see the new shape";
    Steps(2);
    EXPECT_EQ(log->events, (Events{"enter Bar", "exit Bar"}));

    cap->SetHeight(1.8f);
    cap->SetCenter({0, 0.83f, 0});
    Steps(2);
    EXPECT_EQ(log->events, (Events{"enter Bar", "exit Bar", "enter Bar"}));
    EXPECT_EQ(Physics::OverlapSphere({0, 1.3f, 0}, 0.1f, LayerMask::Bit(0)).size(), 1u);

    // Bad values are refused and change nothing.
    LogCapture capture;
    cap->SetHeight(-1.0f);
    cap->SetRadius(std::nanf(""));
    EXPECT_EQ(cap->height(), 1.8f);
    EXPECT_EQ(cap->radius(), 0.3f);
    EXPECT_TRUE(capture.Contains(LogLevel::ERROR, "height"));
}

// Leaving the world ends the pair at once: the side that stays hears one exit, the side that
// leaves hears nothing; coming back while overlapping enters again after the next step.
TEST_F(PhysicsTest, LeavingTheWorldEndsPairsForTheSideThatStays) {
    enum class How {
        DEACTIVATE_GATE,
        DESTROY_GATE,
        DISABLE_GATE_COLLIDER,
        DEACTIVATE_MOVER,
        DESTROY_MOVER,
        DESTROY_IMMEDIATE_GATE
    };
    struct Case {
        const char* what;
        How how;
        bool gateLeaves;
        bool comesBack;
    };
    const Case cases[] = {
        {"gate deactivated", How::DEACTIVATE_GATE, true, true},
        {"gate destroyed", How::DESTROY_GATE, true, false},
        {"gate destroyed at once", How::DESTROY_IMMEDIATE_GATE, true, false},
        {"gate collider disabled", How::DISABLE_GATE_COLLIDER, true, true},
        {"mover deactivated", How::DEACTIVATE_MOVER, false, true},
        {"mover destroyed", How::DESTROY_MOVER, false, false},
    };
    for (const Case& c : cases) {
        GameObject* gate = Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
        GameObject* mover = Box("Mover", {0, 0, 0}, {1, 1, 1});
        mover->AddComponent<Rigidbody>()->isKinematic = true;
        auto* gateLog = gate->AddComponent<Recorder>();
        auto* moverLog = mover->AddComponent<Recorder>();
        Ref<GameObject> gateRef(gate), moverRef(mover);
        Steps(2);
        ASSERT_EQ(gateLog->events, (Events{"enter Mover"})) << c.what;
        ASSERT_EQ(moverLog->events, (Events{"enter Gate"})) << c.what;
        Recorder* stays = c.gateLeaves ? moverLog : gateLog;
        Recorder* leaves = c.gateLeaves ? gateLog : moverLog;
        GameObject* leaving = c.gateLeaves ? gate : mover;
        const std::string expectedExit = c.gateLeaves ? "exit Gate" : "exit Mover";
        switch (c.how) {
            case How::DEACTIVATE_GATE:
            case How::DEACTIVATE_MOVER: leaving->SetActive(false); break;
            case How::DESTROY_GATE:
            case How::DESTROY_MOVER: Destroy(leaving); break;
            case How::DESTROY_IMMEDIATE_GATE: DestroyImmediate(leaving); break;
            case How::DISABLE_GATE_COLLIDER: gate->GetComponent<BoxCollider>()->SetEnabled(false); break;
        }
        if (c.how == How::DESTROY_GATE || c.how == How::DESTROY_MOVER) Steps(1);  // freed at the frame's end
        EXPECT_EQ(stays->events.back(), expectedExit) << c.what;
        EXPECT_EQ(std::count(stays->events.begin(), stays->events.end(), expectedExit), 1) << c.what;
        Steps(3);
        EXPECT_EQ(stays->events.size(), 2u) << c.what << ": nothing more while it is gone";
        if (c.how != How::DESTROY_IMMEDIATE_GATE && c.how != How::DESTROY_GATE && c.how != How::DESTROY_MOVER) {
            EXPECT_EQ(leaves->events.size(), 1u) << c.what << ": the leaving side hears nothing";
        }
        if (c.comesBack) {
            if (c.how == How::DISABLE_GATE_COLLIDER)
                gate->GetComponent<BoxCollider>()->SetEnabled(true);
            else
                leaving->SetActive(true);
            Steps(2);
            EXPECT_EQ(stays->events.back(), c.gateLeaves ? "enter Gate" : "enter Mover") << c.what;
            EXPECT_EQ(stays->events.size(), 3u) << c.what;
        }
        DestroyImmediate(gateRef.get());
        DestroyImmediate(moverRef.get());
        Steps(1);
    }
}

// A coin that hides itself in its own enter hook is still reported to the runner, who then
// hears its exit; whichever of the two joined the world first.
TEST_F(PhysicsTest, SideThatLeavesInItsOwnEnterHookIsStillHeard) {
    class HideOnTouch : public Component {
    public:
        void OnTriggerEnter(Collider&) override { gameObject()->SetActive(false); }
    };
    for (bool coinFirst : {true, false}) {
        GameObject* coin = nullptr;
        auto makeCoin = [&] {
            coin = Box("Coin", {0, 0, 0}, {1, 1, 1}, true);
            coin->AddComponent<HideOnTouch>();
        };
        if (coinFirst) makeCoin();
        GameObject* runner = Box("Runner", {0, 0, 0}, {1, 1, 1}, true);
        runner->AddComponent<Rigidbody>()->isKinematic = true;
        auto* log = runner->AddComponent<Recorder>();
        if (!coinFirst) makeCoin();
        Steps(1);
        EXPECT_FALSE(coin->activeSelf());
        EXPECT_EQ(log->events, (Events{"enter Coin", "exit Coin"})) << (coinFirst ? "coin first" : "runner first");
        DestroyImmediate(coin);
        DestroyImmediate(runner);
    }
}

// A hook that destroys the other side or adds a collider during delivery does not upset the step.
TEST_F(PhysicsTest, HooksMayChangeTheWorldWhileEventsAreDelivered) {
    class Eater : public Component {
    public:
        int eaten = 0;
        void OnTriggerEnter(Collider& other) override {
            ++eaten;
            DestroyImmediate(other.gameObject());
            Box("Spawned", {0, 0, 0}, {1, 1, 1}, true);  // joins at the next step
        }
    };
    GameObject* eater = Box("Eater", {0, 0, 0}, {3, 3, 3});
    eater->AddComponent<Rigidbody>()->isKinematic = true;
    auto* e = eater->AddComponent<Eater>();
    for (int i = 0; i < 3; ++i) Box("Food" + std::to_string(i), {0.1f * i, 0, 0}, {1, 1, 1}, true);
    Steps(1);
    EXPECT_EQ(e->eaten, 3);
    Steps(1);
    EXPECT_EQ(e->eaten, 6) << "the spawned triggers enter after the next step";
}

// ---------------------------------------------------------------- layers and queries

TEST_F(PhysicsTest, LayerNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_TRUE(LayerMask::SetLayerName(8, "Ground"));
    EXPECT_TRUE(LayerMask::SetLayerName(9, "Player"));
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
    EXPECT_EQ(LayerMask::LayerToName(9), "Player");
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    LogCapture capture;
    EXPECT_EQ(LayerMask::GetMask({"Ground", "Default", "Nowhere"}), (1u << 8) | 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::WARNING, "Nowhere"));
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Beyond"));
    EXPECT_TRUE(LayerMask::SetLayerName(10, "Ground"));  // a name names one layer
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 10);
    EXPECT_EQ(LayerMask::LayerToName(8), "");
}

// The ground test: only colliders on the masked layers are found.
TEST_F(PhysicsTest, OverlapSphereFindsOnlyMaskedLayers) {
    LayerMask::SetLayerName(8, "Ground");
    LayerMask::SetLayerName(9, "Player");
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground->layer = 8;
    GameObject* player = Box("Player", {0, 0.5f, 0}, {1, 1, 1}, true);
    player->layer = 9;
    player->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* decor = Box("Decor", {0.5f, 0, 0}, {0.2f, 0.2f, 0.2f});  // Default
    GameObject* far = Box("Far", {5, -0.5f, 5}, {1, 1, 1});
    far->layer = 8;

    struct Case {
        const char* what;
        uint32_t mask;
        QueryTriggers triggers;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"ground only", LayerMask::GetMask({"Ground"}), QueryTriggers::COLLIDE, {"Ground"}},
        {"ground and player", LayerMask::GetMask({"Ground", "Player"}), QueryTriggers::COLLIDE, {"Ground", "Player"}},
        {"player, triggers ignored", LayerMask::GetMask({"Player"}), QueryTriggers::IGNORE, {}},
        {"everything", LAYER_MASK_ALL, QueryTriggers::COLLIDE, {"Ground", "Player", "Decor"}},
        {"nothing", LAYER_MASK_NONE, QueryTriggers::COLLIDE, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (Collider* col : Physics::OverlapSphere({0, 0.05f, 0}, 0.5f, c.mask, c.triggers))
            names.push_back(col->gameObject()->name);
        EXPECT_EQ(names, c.found) << c.what;
        EXPECT_EQ(Physics::CheckSphere({0, 0.05f, 0}, 0.5f, c.mask, c.triggers), !c.found.empty()) << c.what;
    }
    // Queries follow transforms moved since the last step, and miss by a hair.
    ground->transform()->SetPosition({0, -0.7f, 0});
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.19f, LayerMask::Bit(8)));
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.21f, LayerMask::Bit(8)));
    (void)decor;
}

// A transform gone to NaN is refused (the collider keeps its last pose) and reported; bad
// query arguments are reported and find nothing.
TEST_F(PhysicsTest, NonFiniteInputIsRefused) {
    GameObject* gate = Box("Gate", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* mover = Box("Mover", {0, 0, 0}, {1, 1, 1});
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    auto* log = gate->AddComponent<Recorder>();
    Steps(1);
    LogCapture capture;
    mover->transform()->SetPosition({std::nanf(""), 0, 0});
    gate->transform()->SetPosition({0, std::numeric_limits<float>::infinity(), 0});
    Steps(3);
    EXPECT_TRUE(capture.Contains(LogLevel::ERROR, "Mover"));
    EXPECT_TRUE(capture.Contains(LogLevel::ERROR, "Gate"));
    EXPECT_EQ(log->events, (Events{"enter Mover"})) << "both stay where they were";
    EXPECT_TRUE(Physics::OverlapSphere({std::nanf(""), 0, 0}, 1.0f).empty());
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, -1.0f));
    EXPECT_TRUE(capture.Contains(LogLevel::ERROR, "sphere query"));
    mover->transform()->SetPosition({5, 0, 0});
    gate->transform()->SetPosition({0, 0, 0});
    Steps(2);
    EXPECT_EQ(log->events, (Events{"enter Mover", "exit Mover"}));
}

// World bounds of each shape follow position, rotation, scale and centre.
TEST_F(PhysicsTest, BoundsOfEachShape) {
    GameObject* go = GameObject::Create("Treeline");
    go->transform()->SetPosition({1, 2, 3});
    go->transform()->SetLocalScale({2, 1, 1});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 40});
    box->SetCenter({0, 0.5f, 0});
    EXPECT_NEAR(box->bounds().size.z, 40.0f, 1e-4f);
    EXPECT_NEAR(box->bounds().size.x, 2.0f, 1e-4f);
    EXPECT_NEAR(box->bounds().center.y, 2.5f, 1e-4f);
    go->transform()->SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(box->bounds().size.z, 2.0f, 1e-3f);
    EXPECT_NEAR(box->bounds().size.x, 40.0f, 1e-3f);

    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetLocalScale({1, 3, 1});
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);
    EXPECT_NEAR(sphere->bounds().size.x, 3.0f, 1e-4f);

    GameObject* lying = GameObject::Create("Lying");
    lying->transform()->SetEulerAngles({0, 0, 90});
    auto* cap = lying->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    cap->SetHeight(3.0f);
    EXPECT_NEAR(cap->bounds().size.x, 3.0f, 1e-4f);
    EXPECT_NEAR(cap->bounds().size.y, 1.0f, 1e-4f);
    EXPECT_TRUE(cap->bounds().Contains({1.4f, 0, 0}));
    EXPECT_FALSE(cap->bounds().Contains({1.6f, 0, 0}));
}

// ---------------------------------------------------------------- world

// The same scene and inputs give the same trajectory, bit for bit; another input does not.
TEST_F(PhysicsTest, SameSceneSameTrajectory) {
    auto run = [&](float push) {
        StartEngine();
        Box("Ground", {0, -0.5f, 0}, {30, 1, 30});
        GameObject* ramp = Box("Ramp", {0, 1, 0}, {6, 0.3f, 6});
        ramp->transform()->SetEulerAngles({0, 0, 20});
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 12; ++i) {
            GameObject* go = GameObject::Create("B" + std::to_string(i));
            go->transform()->SetPosition({-2.0f + 0.4f * (i % 4), 3.0f + 1.1f * i, 0.3f * (i % 3)});
            if (i % 3 == 0) go->AddComponent<SphereCollider>()->SetRadius(0.4f);
            if (i % 3 == 1) go->AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
            if (i % 3 == 2) go->AddComponent<CapsuleCollider>()->SetHeight(1.2f);
            auto* rb = go->AddComponent<Rigidbody>();
            rb->mass = 1.0f + i;
            rb->SetVelocity({push * Random::Range(-1.0f, 1.0f), 0, push * Random::Range(-1.0f, 1.0f)});
            bodies.push_back(rb);
        }
        GameObject* sweeper = Box("Sweeper", {-8, 0.5f, 0}, {1, 1, 8});
        sweeper->AddComponent<Rigidbody>()->isKinematic = true;
        uint64_t hash = 1469598103934665603ull;
        for (int frame = 0; frame < 200; ++frame) {
            sweeper->transform()->Translate({0.05f, 0, 0});
            Step(1);
            for (Rigidbody* rb : bodies) {
                const Vector3 p = rb->transform()->position();
                const Quaternion q = rb->transform()->rotation();
                const float v[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
                unsigned char bytes[sizeof(v)];
                std::memcpy(bytes, v, sizeof(v));
                for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
            }
        }
        return hash;
    };
    const uint64_t first = run(1.0f);
    const uint64_t second = run(1.0f);
    const uint64_t other = run(1.5f);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}

// The world comes with first use, and a new engine starts with a fresh one.
TEST_F(PhysicsTest, WorldBelongsToItsEngine) {
    EXPECT_EQ(PhysicsWorld::Find(), nullptr);
    Box("Thing", {0, 0, 0}, {1, 1, 1});
    PhysicsWorld* first = PhysicsWorld::Find();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine().physics(), first);
    Physics::SetGravity({0, -20, 0});
    StartEngine();
    EXPECT_EQ(PhysicsWorld::Find(), nullptr);
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
}

}  // namespace
}  // namespace dv
