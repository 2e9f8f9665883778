#include "autoplay/Decision.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace autoplay {

namespace {

constexpr float NEVER = std::numeric_limits<float>::infinity();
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

}  // namespace autoplay
