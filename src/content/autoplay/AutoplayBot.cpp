#include "content/autoplay/AutoplayBot.h"

#include "platform/engine/Core.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "track/InfectedPerson.h"
#include "track/MovingBlock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_map>

namespace autoplay {

namespace {

constexpr float NEVER = std::numeric_limits<float>::infinity();
// Half a lane's width beyond an object's box still counts as that lane: the runner's capsule
// reaches that far to either side of his lane's centre.
constexpr float LANE_REACH = 0.45f;
// A hazard whose top is this far below the soles is under him (the sides of the block he
// runs along the roof of); one whose bottom is this far above his head clears him standing.
constexpr float BENEATH = 0.2f;
constexpr float HEAD = 1.9f;
// Slid under when the gap below is at least this high (a sliding capsule is 0.9 tall).
constexpr float SLIDE_GAP = 0.95f;
// Jumped when at most this deep along the track.
constexpr float JUMPABLE_DEPTH = 3.0f;
// Key latency: a key fed during a frame becomes a swipe at the start of the next.
constexpr float LATENCY = 1.0f / 60.0f;

struct Passage {
    float enter = NEVER;  // seconds until its front reaches the runner's front
    float exit = NEVER;   // seconds until its back has left the runner's back
    float top = 0.0f;     // how far its top is above the runner's soles
};

Passage TimeTo(const Thing& t, const RunnerView& r) {
    const float v = std::max(1.0f, r.speed * t.closing);
    return {(t.zMin - r.radius) / v, (t.zMax + r.radius) / v};
}

enum class Obstacle { None, Low, Step, Slide, Ramped, Blocker };

// What a thing means to a runner whose soles are at `feet` in its lane.
Obstacle Classify(const Thing& t, float feet, const View& view, int lane, bool runnerHere) {
    switch (t.kind) {
        case ThingKind::Ramp:
        case ThingKind::Coin:
        case ThingKind::Person: return Obstacle::None;
        default: break;
    }
    if (t.yMax <= feet + BENEATH || t.yMin >= feet + HEAD) return Obstacle::None;
    const RunnerView& r = view.runner;
    if (t.kind == ThingKind::SlideHazard) {
        // In the air a swipe down drops him at once and slides, so a gate is judged from the
        // ground he will land on (the track, unless he is up on a roof).
        const float base = runnerHere && !r.onGround && feet < 2.0f ? 0.0f : feet;
        return t.yMin >= base + SLIDE_GAP ? Obstacle::Slide : Obstacle::Blocker;
    }
    const float peak = r.jumpSpeed * r.jumpSpeed / (2.0f * std::max(1.0f, r.gravity));
    if (t.kind == ThingKind::Hazard && t.closing <= 1.0f && t.yMax - feet <= peak - 0.35f &&
        t.zMax - t.zMin <= JUMPABLE_DEPTH)
        return Obstacle::Low;
    // Climbing a ramp he may come up short of the roof it leads to: a jump at its end gets him on top.
    if (t.kind == ThingKind::Hazard && t.closing <= 1.0f && runnerHere && feet > 0.3f && t.yMax - feet <= peak - 0.35f)
        return Obstacle::Step;
    // A tall block with a ramp leading up to it in the same lane is run over, provided the
    // runner is on that ramp or can still get onto it from its foot.
    if (t.kind == ThingKind::Hazard && t.closing <= 1.0f)
        for (const Thing& ramp : view.things) {
            if (ramp.kind != ThingKind::Ramp || !ramp.InLane(lane)) continue;
            if (ramp.zMin >= t.zMin || ramp.zMax < t.zMin - 1.5f) continue;
            // In his own lane and at its centre he is on the ramp once its foot has reached him;
            // from the other lane he must get there before the foot passes.
            const bool centred = std::fabs(r.x - LaneX(lane)) < 0.5f;
            const bool usable =
                runnerHere ? centred || ramp.zMin > r.radius : (ramp.zMin - r.radius) / std::max(1.0f, r.speed) > 0.25f;
            if (usable) return Obstacle::Ramped;
        }
    return Obstacle::Blocker;
}

struct LaneSight {
    float blocker = NEVER;      // seconds until the first thing that must be avoided arrives
    Passage low, slide;         // the next hazard to jump, the next gate to slide under
    std::vector<Passage> lows;  // every hazard to jump, nearest first
    Passage step;               // the next roof to jump onto from a ramp
    float soft = NEVER;         // seconds until something passable but risky (a gate, a ramp)
    float gain = 0.0f;          // pickups ahead, weighted by value and nearness
    float anyObstacle = NEVER;  // seconds until anything that needs an action arrives
};

LaneSight See(const View& view, int lane, float fearFraction) {
    const RunnerView& r = view.runner;
    const bool here = lane == r.lane;
    // From the other lane's roofs he would drop to the track, so that lane is judged from the ground.
    const float feet = here ? r.feet : 0.0f;
    LaneSight s;
    const float personWeight = 3.0f + 6.0f * (1.0f - std::clamp(fearFraction, 0.0f, 1.0f));
    for (const Thing& t : view.things) {
        if (!t.InLane(lane)) continue;
        const Passage p = TimeTo(t, r);
        if (p.exit <= 0.0f) continue;  // passed
        if (t.kind == ThingKind::Coin || t.kind == ThingKind::Person) {
            if (p.enter <= 0.05f) continue;
            const float w = t.kind == ThingKind::Person ? personWeight : float(t.value);
            s.gain += w / (1.0f + 0.5f * p.enter);
            continue;
        }
        switch (Classify(t, feet, view, lane, here)) {
            case Obstacle::None: break;
            case Obstacle::Low: {
                Passage q = p;
                q.top = t.yMax - feet;
                s.lows.push_back(q);
                if (p.enter < s.low.enter) s.low = q;
                s.anyObstacle = std::min(s.anyObstacle, std::max(0.0f, p.enter));
                break;
            }
            case Obstacle::Step:
                if (p.enter < s.step.enter) s.step = p;
                s.anyObstacle = std::min(s.anyObstacle, std::max(0.0f, p.enter));
                break;
            case Obstacle::Ramped: s.soft = std::min(s.soft, std::max(0.0f, p.enter)); break;
            case Obstacle::Slide:
                s.soft = std::min(s.soft, std::max(0.0f, p.enter));
                if (p.enter < s.slide.enter) s.slide = p;
                s.anyObstacle = std::min(s.anyObstacle, std::max(0.0f, p.enter));
                break;
            case Obstacle::Blocker:
                s.blocker = std::min(s.blocker, std::max(0.0f, p.enter));
                s.anyObstacle = std::min(s.anyObstacle, std::max(0.0f, p.enter));
                break;
        }
    }
    std::sort(s.lows.begin(), s.lows.end(), [](const Passage& a, const Passage& b) { return a.enter < b.enter; });
    return s;
}

// The hazards one jump has to clear: the nearest, and those after it too close to land between.
Passage JumpSpan(const std::vector<Passage>& lows) {
    Passage span = lows.front();
    for (size_t i = 1; i < lows.size() && lows[i].enter < span.exit + 0.45f; ++i) {
        span.exit = std::max(span.exit, lows[i].exit);
        span.top = std::max(span.top, lows[i].top);
    }
    return span;
}

Move Toward(int lane) { return lane == LEFT ? Move::Left : Move::Right; }

}  // namespace

const char* MoveName(Move move) {
    switch (move) {
        case Move::None: return "none";
        case Move::Up: return "up";
        case Move::Down: return "down";
        case Move::Left: return "left";
        case Move::Right: return "right";
    }
    return "?";
}

float LaneX(int lane) { return lane == LEFT ? PlayerController::LEFT_LANE_X : PlayerController::RIGHT_LANE_X; }

bool Thing::InLane(int lane) const {
    const float x = LaneX(lane);
    return x >= xMin - LANE_REACH && x <= xMax + LANE_REACH;
}

Move Decide(const View& view, float fearFraction) {
    const RunnerView& r = view.runner;
    const int me = r.lane, other = 1 - me;
    const LaneSight mine = See(view, me, fearFraction);
    const LaneSight theirs = See(view, other, fearFraction);

    // Something that cannot be jumped or slid under is coming: change lane if the other one
    // keeps clear for longer.
    const float airTime = 2.0f * r.jumpSpeed / std::max(1.0f, r.gravity);
    // A lane change ends a slide: under a gate he stays until it has passed.
    const bool underGate = r.sliding && mine.slide.enter < 0.05f;
    if (mine.blocker < 1.0f && !underGate) {
        const bool otherClear = theirs.blocker > mine.blocker + 0.25f && theirs.blocker > 0.3f &&
                                (theirs.anyObstacle > 0.25f || theirs.anyObstacle > mine.blocker);
        if (otherClear) return Toward(other);
    }

    // A gate or a ramp ahead with the other lane clear well past it: step aside, as players
    // do, rather than time a slide or ride up onto a moving train.
    if (mine.soft < 1.6f && mine.soft > 0.15f) {
        const float clearUntil = std::min(theirs.blocker, std::min(theirs.anyObstacle, theirs.soft));
        if (clearUntil > mine.soft + 0.8f) return Toward(other);
    }

    // A gate to slide under: start the slide late enough that it lasts until the gate has passed.
    if (mine.slide.enter < NEVER) {
        const float lead = std::min(0.3f, r.slideTime - 0.1f - (mine.slide.exit - mine.slide.enter));
        const bool slideCovers = r.sliding && r.slideLeft > mine.slide.exit + 0.05f;
        if (mine.slide.enter <= lead + LATENCY && !slideCovers && mine.slide.enter < mine.low.enter) return Move::Down;
    }

    // Low hazards: one jump whose arc is high enough over the whole span of them, timed to the
    // middle of the moments it can start.
    if (!mine.lows.empty() && r.onGround && mine.low.enter < mine.slide.enter) {
        const Passage span = JumpSpan(mine.lows);
        const float v0 = r.jumpSpeed, g = std::max(1.0f, r.gravity);
        const float h = span.top + 0.1f;
        const float disc = std::sqrt(std::max(0.0f, v0 * v0 - 2.0f * g * h));
        const float t1 = (v0 - disc) / g, t2 = (v0 + disc) / g;  // above the span's top between these
        const float earliest = span.exit - t2, latest = span.enter - t1;
        const bool oneJumpClears = earliest <= latest;
        const float startAt = oneJumpClears ? 0.5f * (earliest + latest) : latest;
        // A gate coming down within the arc would catch his head.
        const bool gateInArc = mine.slide.enter < std::max(0.0f, startAt) + airTime + 0.05f;
        const bool asideIsSafe = theirs.blocker > 0.6f && theirs.anyObstacle > 0.3f;
        if ((!oneJumpClears || gateInArc) && asideIsSafe && startAt <= 0.3f) return Toward(other);
        if (startAt <= LATENCY && !gateInArc) return Move::Up;
    }

    // The end of a ramp with the roof still above his soles: jump just before its edge.
    if (mine.step.enter < NEVER && r.onGround) {
        const float v0 = r.jumpSpeed, g = std::max(1.0f, r.gravity);
        const float rise = 0.45f;
        const float t1 = (v0 - std::sqrt(std::max(0.0f, v0 * v0 - 2.0f * g * rise))) / g;
        if (mine.step.enter <= t1 + 0.08f + LATENCY) return Move::Up;
    }

    // Get out of a lane that is blocked further on (a lane change works in the air too; only a
    // gate close ahead holds him back, as the change would end his slide), and with nothing
    // pressing lean towards the lane with more coins and people while the other stays clear.
    const bool calm = mine.anyObstacle > 0.5f;
    const bool otherSafe = theirs.blocker > 1.4f && theirs.anyObstacle > 0.5f;
    const bool gateClose = mine.slide.enter < 0.35f;
    if (otherSafe && !gateClose && mine.blocker < 2.5f && theirs.blocker > mine.blocker + 1.0f) return Toward(other);
    if (calm && otherSafe && theirs.gain > mine.gain + 2.0f && mine.blocker > 1.2f) return Toward(other);
    return Move::None;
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

dv::GameObject* FindNamed(const std::string& name) {
    for (const auto& go : dv::Engine::Current().objects())
        if (go->name == name && !go->destroyRequested()) return go.get();
    return nullptr;
}

// A line per frame of what the bot saw near him and what it did (DRONVIK_AUTOPLAY_TRACE set).
void Trace(const View& view, Move move) {
    const RunnerView& r = view.runner;
    std::string line =
        fmt::format("autoplay t={:.2f} lane={} x={:.2f} feet={:.2f} ground={} slide={:.2f} v={:.1f} move={} |",
                    dv::Time::time(), r.lane, r.x, r.feet, r.onGround, r.slideLeft, r.speed, MoveName(move));
    static const char* kinds[] = {"H", "BIG", "SLIDE", "RAMP", "coin", "person"};
    for (const Thing& t : view.things) {
        if (t.kind == ThingKind::Coin || t.kind == ThingKind::Person) continue;
        if (t.zMin > r.speed * 1.5f || t.zMax < -1.0f) continue;
        line += fmt::format(" {}[x {:.1f}..{:.1f} y {:.1f}..{:.1f} z {:.1f}..{:.1f}{}]", kinds[int(t.kind)], t.xMin,
                            t.xMax, t.yMin, t.yMax, t.zMin, t.zMax, t.closing > 1 ? " car" : "");
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void AutoplayBot::Press(Move move) {
    dv::Key key = dv::Key::Unknown;
    switch (move) {
        case Move::Up: key = dv::Key::Up; break;
        case Move::Down: key = dv::Key::Down; break;
        case Move::Left: key = dv::Key::Left; break;
        case Move::Right: key = dv::Key::Right; break;
        case Move::None: return;
    }
    dv::Input::FeedKey(key, true);
    heldKey_ = static_cast<int>(key);
    lastMove_ = move;
}

void AutoplayBot::Update() {
    const float dt = dv::Time::unscaledDeltaTime();
    // A key goes down for one frame and up the next, as a quick press would.
    if (heldKey_ >= 0) {
        dv::Input::FeedKey(static_cast<dv::Key>(heldKey_), false);
        heldKey_ = -1;
        return;
    }
    GameManager* gm = GameManager::instance.get();
    PlayerController* runner = PlayerController::instance.get();
    if (!gm || !runner || !gm->isOnGamplay) return;
    if (gm != seenGm_.get()) {
        seenGm_ = gm;
        lifeRecorded_ = false;
        startTapped_ = false;
        resultsShownFor_ = 0.0f;
        tapsOnRestart_ = 0;
        sinceTap_ = 0.0f;
        laneCooldown_ = actionCooldown_ = 0.0f;
    }
    if (!gm->gameStarted) {
        // The run starts on the first touch; tap again now and then in case one was missed.
        sinceTap_ += dt;
        if (!startTapped_ || sinceTap_ > 0.5f) {
            dv::Input::FeedPrimaryTap({dv::Screen::width() * 0.5f, dv::Screen::height() * 0.5f});
            startTapped_ = true;
            sinceTap_ = 0.0f;
        }
        return;
    }
    if (runner->hazardColider) {
        if (!lifeRecorded_) {
            lives_.push_back({gm->distanceCovered, gm->runCoins, gm->infectedCollected, gm->runScore});
            lifeRecorded_ = true;
            if (std::getenv("DRONVIK_AUTOPLAY_TRACE"))
                std::fprintf(stderr, "autoplay DEAD at %.1f m, runner at (%.2f, %.2f, %.2f)\n", gm->distanceCovered,
                             runner->transform()->position().x, runner->transform()->position().y,
                             runner->transform()->position().z);
        }
        if (restartAfterDeath) HandleResults(*gm);
        return;
    }
    if (gm->canMove) Steer(*gm, *runner);
}

void AutoplayBot::Steer(GameManager&, PlayerController& runner) {
    const float dt = dv::Time::deltaTime();
    laneCooldown_ = std::max(0.0f, laneCooldown_ - dt);
    actionCooldown_ = std::max(0.0f, actionCooldown_ - dt);
    View view = Look(runner, GameManager::_worldSpeed, LookAhead(GameManager::_worldSpeed));
    float fear = 1.0f;
    if (FearSystem* fs = FearSystem::instance.get())
        if (dv::ui::Slider* bar = fs->fearBar.get(); bar && bar->maxValue() > bar->minValue())
            fear = (bar->value() - bar->minValue()) / (bar->maxValue() - bar->minValue());
    if (!runner.isSliding) slideLeft_ = 0.0f;
    slideLeft_ = std::max(0.0f, slideLeft_ - dt);
    view.runner.slideLeft = slideLeft_;
    const Move move = Decide(view, fear);
    static const bool trace = std::getenv("DRONVIK_AUTOPLAY_TRACE") != nullptr;
    if (trace) Trace(view, move);
    switch (move) {
        case Move::None: return;
        case Move::Left:
        case Move::Right:
            if (laneCooldown_ > 0.0f) return;
            laneCooldown_ = 0.12f;
            break;
        case Move::Up:
        case Move::Down:
            if (actionCooldown_ > 0.0f) return;
            actionCooldown_ = 0.15f;
            if (move == Move::Down) slideLeft_ = runner.slideDuration;
            break;
    }
    Press(move);
}

void AutoplayBot::HandleResults(GameManager& gm) {
    (void)gm;
    const float dt = dv::Time::unscaledDeltaTime();
    dv::GameObject* go = FindNamed("RestartButton");
    auto* button = go ? go->GetComponent<dv::ui::Button>() : nullptr;
    if (!button || !go->activeInHierarchy() || !button->enabled() || !button->interactable) {
        resultsShownFor_ = 0.0f;
        return;
    }
    resultsShownFor_ += dt;
    sinceTap_ += dt;
    if (resultsShownFor_ < restartDelay) return;
    if (tapsOnRestart_ > 0 && sinceTap_ < 0.5f) return;  // the last tap may still be loading the scene
    if (tapsOnRestart_ >= 3) {
        // Taps did not reach it (covered, or laid out off screen): press it from code.
        dv::Log::Warning("autoplay: taps on RestartButton did nothing; pressing it directly");
        ++buttonFallbacks_;
        ++restarts_;
        button->Press();
        tapsOnRestart_ = 0;
        sinceTap_ = 0.0f;
        return;
    }
    const dv::Vector2 centre = dv::ui::RectTransform::Of(go)->WorldRect().center();
    const dv::ui::Graphic* hit = dv::ui::EventSystem::HitTest(centre);
    const bool onButton = hit && (hit->gameObject() == go || hit->transform()->IsChildOf(go->transform()));
    if (!onButton && resultsShownFor_ < restartDelay + 3.0f) return;  // still sliding in, or covered for now
    dv::Input::FeedPrimaryTap(centre);
    if (tapsOnRestart_ == 0) ++restarts_;
    ++tapsOnRestart_;
    sinceTap_ = 0.0f;
}

RunTotals AutoplayBot::Totals(bool includeCurrent) const {
    RunTotals t;
    auto add = [&t](const LifeStats& life) {
        t.distance += life.distance;
        t.coins += life.coins;
        t.infected += life.infected;
        t.score += life.score;
        t.bestScore = std::max(t.bestScore, life.score);
        t.bestDistance = std::max(t.bestDistance, life.distance);
    };
    for (const LifeStats& life : lives_) add(life);
    t.deaths = static_cast<int>(lives_.size());
    if (includeCurrent && !lifeRecorded_)
        if (GameManager* gm = GameManager::instance.get(); gm && gm == seenGm_.get() && gm->gameStarted) {
            // The run in progress has no score yet (it is settled at its end): the same sum.
            LifeStats now{gm->distanceCovered, gm->runCoins, gm->infectedCollected, 0};
            const int32_t saved = gm->runScore;
            gm->ScoreCalculator();
            now.score = gm->runScore;
            gm->runScore = saved;
            add(now);
        }
    t.restarts = restarts_;
    t.buttonFallbacks = buttonFallbacks_;
    return t;
}

}  // namespace autoplay
