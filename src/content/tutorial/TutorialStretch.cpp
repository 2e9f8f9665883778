#include "content/tutorial/TutorialStretch.h"

#include "content/build/SceneBlocks.h"
#include "content/run/RunTemplateBuilders.h"
#include "content/run/RunTemplates.h"

#include "platform/engine/Core.h"
#include "platform/engine/physics/Collider.h"
#include "tutorial/TutorialBoxIndex.h"

#include <string>

namespace content {

using dv::GameObject;
using dv::SwipeDirection;
using dv::Vector3;

namespace {

constexpr float RIGHT = RunTemplates::HALF_TRACK;
constexpr float LEFT = -RunTemplates::HALF_TRACK;
constexpr float LENGTH = float(RunTemplates::AREA_LENGTH);

// What the lessons are about, along the stretch. The runner starts on the right lane; the
// answers take him left (0), right (1), over a barrier (2), under a bar (3), and left into
// the people (5), where he stays to the end.
enum class Thing { Bus, CrateWall, Barrier, Gate, Person, Coin };
struct Placed {
    Thing thing;
    float x;
    float z;
    float y = 0.0f;
};

std::vector<Placed> Layout() {
    std::vector<Placed> p;
    auto coins = [&p](float x, float from, float to, float step = 2.0f) {
        for (float z = from; z <= to + 0.01f; z += step) p.push_back({Thing::Coin, x, z});
    };
    // 0: swipe left past a bus on the right lane, onto a row of coins.
    p.push_back({Thing::Bus, RIGHT, 39.5f});
    coins(LEFT, 36.0f, 46.0f);
    // 1: swipe right, away from the crates on the left lane.
    p.push_back({Thing::CrateWall, LEFT, 56.5f});
    p.push_back({Thing::CrateWall, LEFT, 62.0f});
    coins(RIGHT, 56.0f, 66.0f);
    // 2: swipe up over a barrier, coins along the arc of the jump.
    p.push_back({Thing::Barrier, RIGHT, 75.0f});
    for (float dz = -4.0f; dz <= 4.01f; dz += 2.0f)
        p.push_back({Thing::Coin, RIGHT, 75.0f + dz, std::max(0.0f, 2.2f * (1.0f - dz * dz / 18.0f))});
    // 3: swipe down under a bar across both lanes, coins beneath it.
    p.push_back({Thing::Gate, RIGHT, 90.0f});
    p.push_back({Thing::Gate, LEFT, 90.0f});
    coins(RIGHT, 89.0f, 93.0f);
    // 4: the fear bar, full; coins while it is explained.
    coins(RIGHT, 104.0f, 108.0f);
    // 5: swipe left into the infected.
    for (float z : {117.0f, 120.5f, 124.0f}) p.push_back({Thing::Person, LEFT, z});
    // 6: the bar at 25, and enough people in his lane to fill it again.
    for (float z : {135.0f, 138.0f, 141.0f, 144.0f, 147.0f}) p.push_back({Thing::Person, LEFT, z});
    return p;
}

void Place(GameObject& root, const Placed& p, int n) {
    const Vector3 at{p.x, p.y, p.z};
    if (p.thing == Thing::Coin) {
        dv::Instantiate(CoinTemplate(), {0, 0, 0}, dv::QuaternionIdentity(), root.transform())
            ->transform()
            ->SetLocalPosition(at);
        return;
    }
    GameObject* go = Child("Tutorial " + std::to_string(n), root, at);
    switch (p.thing) {
        case Thing::Bus: BuildBigObstacle(*go, 0); break;
        case Thing::CrateWall: BuildBigObstacle(*go, 1); break;
        case Thing::Barrier: BuildLowHazard(*go, 0); break;
        case Thing::Gate: BuildSlideGate(*go, 0); break;
        case Thing::Person: BuildPerson(*go, n % PEOPLE_KINDS); break;
        case Thing::Coin: break;
    }
}

void Box(GameObject& root, const TutorialLessonBox& lesson) {
    GameObject* go = Child("Lesson " + std::to_string(lesson.index), root, {0.0f, 0.0f, lesson.z});
    go->tag = "Tutorial";
    // Across both lanes and high enough for a runner in the air.
    AddTriggerBox(*go, {0.0f, 3.0f, 0.0f}, {2.0f * RunTemplates::HALF_TRACK + 3.0f, 6.0f, 0.6f});
    auto* box = go->AddComponent<TutorialBoxIndex>();
    box->index = lesson.index;
    if (!lesson.swipe) return;
    box->swipeUp = *lesson.swipe == SwipeDirection::Up;
    box->swipeDown = *lesson.swipe == SwipeDirection::Down;
    box->swipeLeft = *lesson.swipe == SwipeDirection::Left;
    box->swipeRight = *lesson.swipe == SwipeDirection::Right;
}

}  // namespace

const std::vector<TutorialLessonBox>& TutorialLessonBoxes() {
    static const std::vector<TutorialLessonBox> boxes{
        {0, SwipeDirection::Left, 30.0f}, {1, SwipeDirection::Right, 50.0f}, {2, SwipeDirection::Up, 70.0f},
        {3, SwipeDirection::Down, 86.0f}, {4, std::nullopt, 102.0f},         {5, SwipeDirection::Left, 112.0f},
        {6, std::nullopt, 130.0f},        {7, std::nullopt, 149.0f},
    };
    return boxes;
}

void BuildTutorialStretch(GameObject& root) {
    AddMesh(*Child("Sides", root),
            Cached("sides0:" + std::to_string(RunTemplates::AREA_LENGTH), [] { return SegmentSides(0, LENGTH); }));
    for (const TutorialLessonBox& lesson : TutorialLessonBoxes()) Box(root, lesson);
    int n = 0;
    for (const Placed& p : Layout()) Place(root, p, n++);
}

}  // namespace content
