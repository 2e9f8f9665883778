#include "platform/engine/ui/internal/FocusTracker.h"

#include "platform/engine/Engine.h"
#include "platform/engine/input/Gamepad.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"

#include <cmath>

namespace dv::ui::internal {
namespace {

// A held D-pad or stick moves again after REPEAT_DELAY, then every REPEAT_INTERVAL (real
// seconds: menus work while the game is paused). Keys repeat at the system's own rate.
constexpr double REPEAT_DELAY = 0.4;
constexpr double REPEAT_INTERVAL = 0.12;
// The stick moves the focus once past STICK_PRESS and again only after coming back inside
// STICK_REARM.
constexpr float STICK_PRESS = 0.5f;
constexpr float STICK_REARM = 0.25f;
// How much a sideways offset counts against a candidate, beside the distance along the way.
constexpr float GAP_WEIGHT = 3.0f;
constexpr float OFFSET_WEIGHT = 0.25f;

std::optional<MoveDirection> DirectionOf(Key key) {
    switch (key) {
        case Key::Up:
        case Key::W: return MoveDirection::Up;
        case Key::Down:
        case Key::S: return MoveDirection::Down;
        case Key::Left:
        case Key::A: return MoveDirection::Left;
        case Key::Right:
        case Key::D: return MoveDirection::Right;
        default: return std::nullopt;
    }
}

std::optional<MoveDirection> DirectionOf(GamepadButton b) {
    switch (b) {
        case GamepadButton::DpadUp: return MoveDirection::Up;
        case GamepadButton::DpadDown: return MoveDirection::Down;
        case GamepadButton::DpadLeft: return MoveDirection::Left;
        case GamepadButton::DpadRight: return MoveDirection::Right;
        default: return std::nullopt;
    }
}

MoveDirection Major(float x, float y) {
    if (std::fabs(x) >= std::fabs(y)) return x < 0.0f ? MoveDirection::Left : MoveDirection::Right;
    return y < 0.0f ? MoveDirection::Down : MoveDirection::Up;
}

Vector2 Unit(MoveDirection d) {
    switch (d) {
        case MoveDirection::Up: return {0.0f, 1.0f};
        case MoveDirection::Down: return {0.0f, -1.0f};
        case MoveDirection::Left: return {-1.0f, 0.0f};
        default: return {1.0f, 0.0f};
    }
}

// The distance between two intervals, 0 when they overlap.
float Gap(float aMin, float aMax, float bMin, float bMax) { return std::max({0.0f, bMin - aMax, aMin - bMax}); }

}  // namespace

FocusTracker& FocusTracker::Get() {
    static FocusTracker tracker;
    return tracker;
}

void FocusTracker::PointerPressed(Selectable* pressed) {
    visible_ = false;
    if (pressed && pressed->CanBeSelected()) selected_ = pressed;
}

const SelectableItem* FocusTracker::Member(const Selectable* s) const {
    const FocusScope* scope = top_.get();
    if (!s || !scope || !s->CanBeSelected()) return nullptr;
    for (const SelectableItem& item : Canvas::Selectables())
        if (item.selectable == s) return item.scope == scope ? &item : nullptr;
    return nullptr;
}

Selectable* FocusTracker::Pick(FocusScope* scope) const {
    if (!scope) return nullptr;
    if (Member(scope->remembered_.get())) return scope->remembered_.get();
    if (Member(scope->defaultSelectable.get())) return scope->defaultSelectable.get();
    // The first from the top left: the highest top edge, then the leftmost.
    const SelectableItem* best = nullptr;
    for (const SelectableItem& item : Canvas::Selectables()) {
        if (item.scope != scope || !item.selectable->CanBeSelected()) continue;
        if (!best || item.rect.yMax() > best->rect.yMax() + 0.5f ||
            (item.rect.yMax() > best->rect.yMax() - 0.5f && item.rect.x < best->rect.x))
            best = &item;
    }
    return best ? best->selectable : nullptr;
}

Selectable* FocusTracker::Nearest(const Rect& to) const {
    const SelectableItem* best = nullptr;
    float bestDistance = 0.0f;
    for (const SelectableItem& item : Canvas::Selectables()) {
        if (item.scope != top_.get() || !item.selectable->CanBeSelected()) continue;
        const float d = glm::length(item.rect.center() - to.center());
        if (!best || d < bestDistance) {
            best = &item;
            bestDistance = d;
        }
    }
    return best ? best->selectable : nullptr;
}

void FocusTracker::FollowTop(FocusScope* top) {
    if (top == top_.get() && (!top || top->openings_ == topOpening_)) return;
    haveRect_ = false;
    topOpening_ = top ? top->openings_ : 0;
    // A scope that stays open under the new top keeps its focus for when it comes back.
    if (FocusScope* old = top_.get(); old && old != top && old->isOpen()) old->remembered_ = selected_;
    top_ = top;
    selected_ = Pick(top);
    if (top) top->remembered_ = nullptr;
}

Selectable* FocusTracker::Neighbour(Selectable* from, MoveDirection d) const {
    const SelectableItem* origin = Member(from);
    if (!origin) return nullptr;
    // Named neighbours first; one that cannot take the focus passes the move on.
    Selectable* named = from->navigation.Toward(d).get();
    for (int hops = 0; named && named != from && hops < 64; ++hops) {
        if (Member(named)) return named;
        named = named->navigation.Toward(d).get();
    }
    if (from->navigation.mode == NavigationMode::Explicit) return nullptr;

    const Vector2 way = Unit(d);
    const bool vertical = d == MoveDirection::Up || d == MoveDirection::Down;
    const Vector2 c0 = origin->rect.center();
    const SelectableItem* best = nullptr;
    float bestScore = 0.0f;
    for (const SelectableItem& item : Canvas::Selectables()) {
        if (&item == origin || item.scope != origin->scope || !item.selectable->CanBeSelected()) continue;
        const Vector2 delta = item.rect.center() - c0;
        const float along = glm::dot(delta, way);
        if (along <= 0.5f) continue;
        const float offset = vertical ? std::fabs(delta.x) : std::fabs(delta.y);
        const float gap = vertical ? Gap(origin->rect.xMin(), origin->rect.xMax(), item.rect.xMin(), item.rect.xMax())
                                   : Gap(origin->rect.yMin(), origin->rect.yMax(), item.rect.yMin(), item.rect.yMax());
        const float score = along + GAP_WEIGHT * gap + OFFSET_WEIGHT * offset;
        if (!best || score < bestScore) {
            best = &item;
            bestScore = score;
        }
    }
    return best ? best->selectable : nullptr;
}

void FocusTracker::ReadKeys(std::vector<Step>& out, bool& anyInput) {
    for (const KeyboardEvent& e : Input::keyboardEventsThisFrame()) {
        if (!e.down || e.IsText()) continue;
        anyInput = true;
        if (auto d = DirectionOf(e.key)) {
            out.push_back({Action::Move, *d});
        } else if (e.repeat) {
            continue;  // a held Enter must not press what the last press opened
        } else if (e.key == Key::Return || e.key == Key::Space) {
            out.push_back({Action::Submit});
        } else if (e.key == Key::Escape) {
            out.push_back({Action::Back});
        }
    }
}

void FocusTracker::ReadGamepad(std::vector<Step>& out, bool& anyInput, double now) {
    for (const GamepadEvent& e : Input::gamepadEventsThisFrame()) {
        if (e.isAxis) {
            if (e.axis == GamepadAxis::LeftX)
                stickX_ = e.value;
            else if (e.axis == GamepadAxis::LeftY)
                stickY_ = e.value;
            else
                continue;
            const float reach = std::max(std::fabs(stickX_), std::fabs(stickY_));
            if (stickArmed_ && reach >= STICK_PRESS) {
                stickArmed_ = false;
                anyInput = true;
                const MoveDirection d = Major(stickX_, stickY_);
                out.push_back({Action::Move, d});
                held_ = d;
                heldByStick_ = true;
                repeatAt_ = now + REPEAT_DELAY;
            } else if (!stickArmed_ && reach < STICK_REARM) {
                stickArmed_ = true;
                if (heldByStick_) held_.reset();
            }
            continue;
        }
        const std::optional<MoveDirection> d = DirectionOf(e.button);
        if (!e.down) {
            if (d && held_ == d && !heldByStick_) held_.reset();
            continue;
        }
        anyInput = true;
        if (d) {
            out.push_back({Action::Move, *d});
            held_ = d;
            heldByStick_ = false;
            repeatAt_ = now + REPEAT_DELAY;
        } else if (e.button == GamepadButton::South) {
            out.push_back({Action::Submit});
        } else if (e.button == GamepadButton::East) {
            out.push_back({Action::Back});
        }
    }
    if (held_ && now >= repeatAt_) {
        out.push_back({Action::Move, *held_});
        repeatAt_ = now + REPEAT_INTERVAL;
    }
}

bool FocusTracker::Frame() {
    const std::vector<FocusScope*>& scopes = Canvas::OpenScopes();
    FollowTop(scopes.empty() ? nullptr : scopes.back());
    FocusScope* top = top_.get();
    // The focused one went away (hidden, greyed out) under the same screen: its nearest
    // neighbour takes over, so the player keeps their place.
    if (!Member(selected_.get())) {
        Selectable* near = haveRect_ ? Nearest(lastRect_) : nullptr;
        selected_ = near ? near : Pick(top);
    }
    const SelectableItem* here = Member(selected_.get());
    haveRect_ = here != nullptr;
    if (here) lastRect_ = here->rect;

    // What the keys are for this frame is settled before any of them acts, so a key that
    // closes a screen is not also the game's.
    const bool typing = EventSystem::focused() != nullptr;
    directionsTaken_ = !typing && top && top->takesDirections;
    submitTaken_ = !typing && top && selected_;
    backTaken_ = !typing && top && top->HasBackAction();

    std::vector<Step> steps;
    bool anyInput = false;
    ReadKeys(steps, anyInput);
    ReadGamepad(steps, anyInput, Engine::Exists() ? Engine::Current().unscaledTime() : 0.0);
    if (typing) return false;  // the text field has the keys
    bool reveal = anyInput && !visible_;
    if (anyInput) visible_ = true;

    for (const Step& step : steps) {
        switch (step.action) {
            case Action::Move: {
                if (!top || !top->takesDirections || !selected_) break;
                // With the ring hidden, the first direction only shows where the focus is.
                if (reveal) {
                    reveal = false;
                    break;
                }
                // A widget that uses the direction itself runs game code: the frame's lists
                // may be out of date after it, so the frame's remaining keys are dropped.
                if (Ref<Selectable> s = selected_; s->OnMove(step.direction)) return false;
                if (Selectable* next = Neighbour(selected_.get(), step.direction)) {
                    selected_ = next;
                    if (const SelectableItem* item = Member(next)) lastRect_ = item->rect;
                }
                break;
            }
            case Action::Submit: {
                if (!selected_) break;
                Ref<Selectable> s = selected_;
                const PointerHandler* before = EventSystem::focused();
                s->OnSubmit();
                const PointerHandler* after = EventSystem::focused();
                return after && after != before;
            }
            case Action::Back:
                if (!top || !top->HasBackAction()) break;
                top->Back();
                return false;
        }
    }
    return false;
}

}  // namespace dv::ui::internal
