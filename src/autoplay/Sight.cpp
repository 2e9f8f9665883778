#include "autoplay/Sight.h"

#include "platform/engine/Core.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "run/PlayerController.h"
#include "track/InfectedPerson.h"
#include "track/MovingBlock.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace autoplay {

namespace {
// Half a lane's width beyond an object's box still counts as that lane: the runner's capsule
// reaches that far to either side of his lane's centre.
constexpr float LANE_REACH = 0.45f;
}  // namespace

float LaneX(int lane) { return lane == LEFT ? PlayerController::LEFT_LANE_X : PlayerController::RIGHT_LANE_X; }

bool Thing::InLane(int lane) const {
    const float x = LaneX(lane);
    return x >= xMin - LANE_REACH && x <= xMax + LANE_REACH;
}

float LookAhead(float worldSpeed) { return std::max(30.0f, 2.6f * std::max(worldSpeed, 1.0f)); }

View Look(const PlayerController& runner, float worldSpeed, float lookAhead) {
    RunnerView r;
    r.lane = runner.onRightLane ? RIGHT : LEFT;
    const dv::Vector3 pos = runner.transform()->position();
    r.x = pos.x;
    r.feet = pos.y;
    if (const dv::CapsuleCollider* capsule = runner.capsuleCollider.get()) {
        const dv::Bounds b = capsule->bounds();
        r.feet = b.min().y;
        r.radius = std::max(0.2f, std::min(b.size.x, b.size.z) * 0.5f);
    }
    r.onGround = runner.onGround;
    r.sliding = runner.isSliding;
    r.speed = std::max(1.0f, worldSpeed);
    r.jumpSpeed = 2.0f * std::max(runner.jumpForce, 0.1f);
    r.gravity = std::max(1.0f, -dv::Physics::gravity().y);
    r.slideTime = runner.slideDuration;
    return LookAround(r, lookAhead);
}

namespace {

// World matrices of the transforms one look visits, each parent worked out once: the coins of a
// group and the pieces of a segment share their parents, and walking every chain from the top
// for each of them was most of what a look cost.
class WorldMatrices {
public:
    void Clear() { cache_.clear(); }
    const dv::Matrix4& Of(const dv::Transform* t) {
        if (auto it = cache_.find(t); it != cache_.end()) return it->second;
        const dv::Matrix4 local = glm::translate(dv::Matrix4(1.0f), t->localPosition()) *
                                  glm::mat4_cast(t->localRotation()) * glm::scale(dv::Matrix4(1.0f), t->localScale());
        const dv::Matrix4 world = t->parent() ? Of(t->parent()) * local : local;
        return cache_.emplace(t, world).first->second;
    }
    dv::Vector3 PositionOf(const dv::Transform* t) {
        return t->parent() ? dv::Vector3(Of(t->parent()) * dv::Vector4(t->localPosition(), 1.0f)) : t->localPosition();
    }
    // The world box around a collider, as Collider::bounds() gives it.
    dv::Bounds BoundsOf(const dv::Collider& c) {
        const auto* box = dynamic_cast<const dv::BoxCollider*>(&c);
        if (!box) return c.bounds();
        const dv::Matrix4& m = Of(c.transform());
        const dv::Vector3 half = box->size() * 0.5f;
        dv::Vector3 ext{0.0f};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) ext[row] += std::fabs(m[col][row]) * half[col];
        dv::Bounds b;
        b.center = dv::Vector3(m * dv::Vector4(c.center(), 1.0f));
        b.size = ext * 2.0f;
        return b;
    }

private:
    std::unordered_map<const dv::Transform*, dv::Matrix4> cache_;
};

}  // namespace

View LookAround(const RunnerView& runner, float lookAhead) {
    static WorldMatrices world;
    world.Clear();
    View view;
    view.runner = runner;
    const float behind = -2.0f;
    for (const auto& owned : dv::Engine::Current().objects()) {
        dv::GameObject* go = owned.get();
        const std::string& tag = go->tag;
        if (tag.size() < 4 || tag[0] == 'U' || !go->activeInHierarchy() || go->destroyRequested()) continue;
        Thing t;
        bool pointLike = false;
        if (tag == "Hazard")
            t.kind = ThingKind::Hazard;
        else if (tag == "BigHazard")
            t.kind = ThingKind::BigHazard;
        else if (tag == "SlideHazard")
            t.kind = ThingKind::SlideHazard;
        else if (tag == "RampBlock")
            t.kind = ThingKind::Ramp;
        else if (tag == "Coin") {
            t.kind = ThingKind::Coin;
            t.value = 1;
            pointLike = true;
        } else if (tag == "BigCoin") {
            t.kind = ThingKind::Coin;
            t.value = 10;
            pointLike = true;
        } else if (tag == "Infected") {
            const InfectedPerson* person = go->GetComponent<InfectedPerson>();
            if (person && !person->notKilled) continue;
            t.kind = ThingKind::Person;
            pointLike = true;
        } else
            continue;

        if (pointLike) {
            const dv::Vector3 p = world.PositionOf(go->transform());
            if (p.z < behind || p.z > lookAhead) continue;
            t.xMin = p.x - 0.6f;
            t.xMax = p.x + 0.6f;
            t.yMin = p.y - 0.5f;
            t.yMax = p.y + 0.5f;
            t.zMin = p.z - 0.5f;
            t.zMax = p.z + 0.5f;
        } else {
            const dv::Collider* box = go->GetComponent<dv::Collider>();
            if (!box || !box->enabled()) continue;
            const dv::Bounds b = world.BoundsOf(*box);
            const dv::Vector3 lo = b.min(), hi = b.max();
            if (hi.z < behind || lo.z > lookAhead * 2.0f) continue;
            t.xMin = lo.x;
            t.xMax = hi.x;
            t.yMin = lo.y;
            t.yMax = hi.y;
            t.zMin = lo.z;
            t.zMax = hi.z;
            // Cars drive towards the runner on top of the world's scrolling, once near enough.
            if (const MovingBlock* car = go->GetComponent<MovingBlock>(); car && car->enabled())
                t.closing = lo.z < MovingBlock::DRIVE_RANGE ? 2.0f : 1.0f;
            if (t.closing <= 1.0f && lo.z > lookAhead) continue;
        }
        view.things.push_back(t);
    }
    return view;
}

}  // namespace autoplay
