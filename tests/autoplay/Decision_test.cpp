// The autoplay bot's decisions on hand-built stretches of track: tagged colliders placed in a
// tiny scene, read back the way the bot reads the run scene, and the move it chooses.
#include "autoplay/Decision.h"
#include "platform/engine/Core.h"
#include "platform/engine/physics/Collider.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using autoplay::LEFT;
using autoplay::Move;
using autoplay::RIGHT;

// A box of the given tag in a lane: its front at depth z, its bottom at height y.
struct Box {
    std::string tag;
    int lane;
    float z;
    dv::Vector3 size;  // width, height, depth
    float y = 0.0f;
};

Box Low(int lane, float z) { return {"Hazard", lane, z, {2.6f, 0.9f, 0.5f}}; }
Box LongLow(int lane, float z) { return {"Hazard", lane, z, {2.4f, 0.9f, 2.0f}}; }
Box Gate(int lane, float z) { return {"SlideHazard", lane, z, {2.6f, 1.2f, 0.4f}, 1.1f}; }
Box Big(int lane, float z) { return {"BigHazard", lane, z, {2.7f, 2.8f, 7.0f}}; }
Box TrainSides(int lane, float z) { return {"Hazard", lane, z, {2.9f, 2.65f, 16.0f}, 0.05f}; }
Box Ramp(int lane, float z) { return {"RampBlock", lane, z, {2.8f, 3.0f, 8.0f}}; }
Box CoinAt(int lane, float z) { return {"Coin", lane, z, {0.6f, 0.6f, 0.2f}, 0.6f}; }

struct Case {
    const char* what;
    std::vector<Box> boxes;
    int lane = RIGHT;
    Move expected = Move::None;
    float feet = 0.0f;
    bool onGround = true;
};

class AutoplayDecisionTest : public dv::test::EngineFixture {
protected:
    Move DecideOn(const Case& c) {
        std::vector<dv::GameObject*> old;
        for (const auto& go : engine().objects()) old.push_back(go.get());
        for (dv::GameObject* go : old) dv::DestroyImmediate(go);
        Build([&] {
            for (const Box& b : c.boxes) {
                auto* go = dv::GameObject::Create(b.tag + " box");
                go->tag = b.tag;
                go->transform()->SetPosition({autoplay::LaneX(b.lane), b.y, b.z});
                if (b.tag == "Coin") continue;  // pickups are read by position
                auto* box = go->AddComponent<dv::BoxCollider>();
                box->SetTrigger(true);
                box->SetSize(b.size);
                box->SetCenter({0.0f, b.size.y / 2, b.size.z / 2});
            }
        });
        autoplay::RunnerView runner;
        runner.lane = c.lane;
        runner.x = autoplay::LaneX(c.lane);
        runner.feet = c.feet;
        runner.onGround = c.onGround;
        runner.radius = 0.3f;
        runner.speed = 12.0f;
        runner.jumpSpeed = 12.0f;
        runner.gravity = 32.0f;
        runner.slideTime = 0.8f;
        const autoplay::View view = autoplay::LookAround(runner, autoplay::LookAhead(runner.speed));
        return autoplay::Decide(view);
    }
};

TEST_F(AutoplayDecisionTest, ChoosesLikeAPlayer) {
    const Case cases[] = {
        {"an empty track", {}, RIGHT, Move::None},
        {"a low hazard about to pass under the top of a jump", {Low(RIGHT, 3.8f)}, RIGHT, Move::Up},
        {"a low hazard still far off", {Low(RIGHT, 9.0f)}, RIGHT, Move::None},
        {"a low hazard while in the air", {Low(RIGHT, 3.8f)}, RIGHT, Move::None, 1.0f, false},
        {"a low hazard in the other lane only", {Low(LEFT, 3.8f)}, RIGHT, Move::None},
        {"two low hazards close together: not yet, one jump must clear both",
         {Low(RIGHT, 3.8f), LongLow(RIGHT, 6.2f)},
         RIGHT,
         Move::None},
        {"two low hazards close together, at the moment that clears both",
         {Low(RIGHT, 2.4f), LongLow(RIGHT, 4.8f)},
         RIGHT,
         Move::Up},
        {"a gate with the other lane blocked", {Gate(RIGHT, 2.8f), Big(LEFT, 1.0f)}, RIGHT, Move::Down},
        {"a gate with the other lane clear is stepped around", {Gate(RIGHT, 7.0f)}, RIGHT, Move::Left},
        {"a big hazard on the right, the left clear", {Big(RIGHT, 8.0f)}, RIGHT, Move::Left},
        {"a big hazard on the left, the right clear", {Big(LEFT, 8.0f)}, LEFT, Move::Right},
        {"a big hazard further on, leaving the lane while in the air",
         {Big(RIGHT, 20.0f)},
         RIGHT,
         Move::Left,
         1.0f,
         false},
        {"big hazards in both lanes, the other one nearer", {Big(RIGHT, 8.0f), Big(LEFT, 4.0f)}, RIGHT, Move::None},
        {"a train on the right, a ramp up the left one",
         {TrainSides(RIGHT, 8.0f), Ramp(LEFT, 6.0f), TrainSides(LEFT, 14.0f)},
         RIGHT,
         Move::Left},
        {"a ramped train ahead and the other lane blocked: up the ramp",
         {Ramp(RIGHT, 6.0f), TrainSides(RIGHT, 14.0f), Big(LEFT, 5.0f), TrainSides(LEFT, 12.0f)},
         RIGHT,
         Move::None},
        {"running along a roof over its own sides", {TrainSides(RIGHT, -6.0f)}, RIGHT, Move::None, 3.0f},
        {"coins down the other lane",
         {CoinAt(LEFT, 8.0f), CoinAt(LEFT, 10.0f), CoinAt(LEFT, 12.0f), CoinAt(LEFT, 14.0f)},
         RIGHT,
         Move::Left},
        {"coins down my lane", {CoinAt(RIGHT, 8.0f), CoinAt(RIGHT, 10.0f), CoinAt(RIGHT, 12.0f)}, RIGHT, Move::None},
        {"coins down a lane with a train coming",
         {CoinAt(LEFT, 8.0f), CoinAt(LEFT, 10.0f), CoinAt(LEFT, 12.0f), TrainSides(LEFT, 14.0f)},
         RIGHT,
         Move::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(autoplay::MoveName(DecideOn(c)), std::string(autoplay::MoveName(c.expected))) << c.what;
}

TEST_F(AutoplayDecisionTest, LookSkipsWhatIsInactiveOrBehind) {
    Case c{"", {Big(RIGHT, 8.0f), Low(RIGHT, -5.0f)}, RIGHT, Move::Left};
    EXPECT_EQ(DecideOn(c), Move::Left);
    for (const auto& go : engine().objects())
        if (go->tag == "BigHazard") go->SetActive(false);
    autoplay::RunnerView runner;
    const autoplay::View view = autoplay::LookAround(runner, 40.0f);
    EXPECT_TRUE(view.things.empty()) << "a hidden hazard and one already behind are not seen, " << view.things.size()
                                     << " things were";
}

}  // namespace
