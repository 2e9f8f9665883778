#include "platform/engine/ui/EventSystem.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/engine/input/Wheel.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/PointerHandler.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/internal/FocusTracker.h"
#include "platform/engine/ui/internal/UiRoles.h"

#include <cmath>

namespace dv::ui {
namespace {

struct DispatchState {
    Ref<Graphic> hovered;
    Ref<PointerHandler> press;
    Ref<PointerHandler> drag;
    Ref<PointerHandler> focus;
    bool overUi = false;
    bool pressTaken = false;
    bool pressActive = false;
    bool dragging = false;
    bool clickEligible = false;
    Vector2 pressPosition{0.0f};
    Vector2 lastPosition{0.0f};
    float threshold = 10.0f;
};

DispatchState& State() {
    static DispatchState s;
    return s;
}

const DrawItem* TopHit(const std::vector<DrawItem>& list, Vector2 p) {
    for (size_t i = list.size(); i-- > 0;) {
        const DrawItem& item = list[i];
        if (!item.graphic->raycastTarget || !item.graphic->isActiveAndEnabled()) continue;
        if (!item.rect.Contains(p)) continue;
        if (item.clipped && !item.clip.Contains(p)) continue;
        return &item;
    }
    return nullptr;
}

// The nearest handler on the hit object or above it that wants this kind of input.
PointerHandler* FindHandler(const Graphic* hit, bool (PointerHandler::*wants)() const) {
    if (!hit) return nullptr;
    for (const Transform* t = hit->transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && h->isActiveAndEnabled() && (h->*wants)()) return h;
        }
    }
    return nullptr;
}

bool Usable(PointerHandler* h) { return h && h->isActiveAndEnabled() && h->IsInteractable(); }

bool IsUnder(const Graphic* hit, const PointerHandler* h) {
    if (!hit || !h) return false;
    return hit->transform() == h->transform() || hit->transform()->IsChildOf(h->transform());
}

}  // namespace

bool EventSystem::IsPointerOverUi() { return State().overUi; }
bool EventSystem::PressTakenByUi() { return State().pressTaken; }
Graphic* EventSystem::HoveredGraphic() { return State().hovered.get(); }
PointerHandler* EventSystem::pressedHandler() { return State().press.get(); }
PointerHandler* EventSystem::focused() { return State().focus.get(); }
Selectable* EventSystem::selected() { return internal::FocusTracker::Get().selected(); }
void EventSystem::SetSelected(Selectable* selectable) { internal::FocusTracker::Get().SetSelected(selectable); }
bool EventSystem::focusVisible() { return internal::FocusTracker::Get().visible(); }
void EventSystem::SetFocusVisible(bool visible) { internal::FocusTracker::Get().SetVisible(visible); }
FocusScope* EventSystem::topScope() { return internal::FocusTracker::Get().top(); }
bool EventSystem::DirectionsTakenByUi() { return internal::FocusTracker::Get().directionsTaken(); }
bool EventSystem::SubmitTakenByUi() { return internal::FocusTracker::Get().submitTaken(); }
bool EventSystem::BackTakenByUi() { return internal::FocusTracker::Get().backTaken(); }
float EventSystem::dragThreshold() { return State().threshold; }
void EventSystem::SetDragThreshold(float pixels) { State().threshold = pixels >= 0.0f ? pixels : 0.0f; }

Graphic* EventSystem::HitTest(Vector2 screenPosition) {
    const DrawItem* top = TopHit(Canvas::BuildDrawList(), screenPosition);
    return top ? top->graphic : nullptr;
}

void EventSystem::SetFocus(PointerHandler* handler) {
    DispatchState& s = State();
    PointerHandler* old = s.focus.get();
    if (old == handler) return;
    s.focus = handler;
    if (old) old->OnBlur();
    // The old field's end-edit listeners may have moved the focus again.
    if (handler && s.focus.get() == handler) handler->OnFocus();
}

void EventSystem::Process() {
    DispatchState& s = State();
    const Vector2 pos = Input::primaryPosition();
    const std::vector<DrawItem>& list = Canvas::BuildDrawList();
    const DrawItem* top = TopHit(list, pos);
    Graphic* hit = top ? top->graphic : nullptr;
    s.hovered = hit;
    const Ref<Graphic> hitRef = hit;
    s.overUi = hit != nullptr;

    const bool down = Input::GetPrimaryDown(), held = Input::GetPrimaryHeld(), up = Input::GetPrimaryUp();
    if (!down && !held && !up) s.pressTaken = false;

    // Pointer hooks may change the screens; the keys then work on a fresh layout.
    bool hooksRan = false;
    PointerEvent e;
    e.position = pos;
    e.delta = pos - s.lastPosition;
    s.lastPosition = pos;

    if (down) {
        // Handlers may destroy objects or build new ones; everything below re-checks its Refs.
        s.pressTaken = hit != nullptr;
        s.pressActive = true;
        s.pressPosition = pos;
        s.dragging = false;
        s.clickEligible = true;
        e.pressPosition = pos;
        e.delta = {0.0f, 0.0f};
        PointerHandler* press = FindHandler(hit, &PointerHandler::HandlesPress);
        PointerHandler* drag = FindHandler(hit, &PointerHandler::HandlesDrag);
        // A widget that cannot act swallows the press: nothing behind it reacts.
        s.press = Usable(press) ? press : nullptr;
        s.drag = Usable(drag) ? drag : nullptr;
        PointerHandler* newFocus = s.press && s.press->TakesFocus() ? s.press.get() : nullptr;
        SetFocus(newFocus);
        PointerHandler* pressed = s.press.get();
        internal::FocusTracker::Get().PointerPressed(pressed && (internal::RolesOf(pressed) & internal::ROLE_SELECTABLE)
                                                         ? static_cast<Selectable*>(pressed)
                                                         : nullptr);
        hooksRan = true;
        if (PointerHandler* p = s.press.get()) p->OnPointerDown(e);
    } else if (held && s.pressActive) {
        e.pressPosition = s.pressPosition;
        if (!s.dragging && s.drag && glm::length(pos - s.pressPosition) >= s.threshold) {
            s.dragging = true;
            // Moving far enough turns a press into a drag: the pressed widget no longer clicks.
            s.clickEligible = false;
            if (PointerHandler* d = s.drag.get()) d->OnBeginDrag(e);
            hooksRan = true;
        }
        if (s.dragging && (e.delta.x != 0.0f || e.delta.y != 0.0f))
            if (PointerHandler* d = s.drag.get(); d && d->isActiveAndEnabled()) {
                d->OnDrag(e);
                hooksRan = true;
            }
    }

    if (up && s.pressActive) {
        e.pressPosition = s.pressPosition;
        if (s.dragging) {
            if (PointerHandler* d = s.drag.get()) {
                if (e.delta.x != 0.0f || e.delta.y != 0.0f) d->OnDrag(e);
                d->OnEndDrag(e);
            }
        }
        PointerHandler* press = s.press.get();
        // Re-read the hit: a drag hook may have destroyed it at once.
        const bool click = press && s.clickEligible && IsUnder(hitRef.get(), press);
        if (press) press->OnPointerUp(e);
        if (click && Usable(press)) press->OnPointerClick(e);
        s.press = nullptr;
        s.drag = nullptr;
        s.dragging = false;
        s.pressActive = false;
        hooksRan = true;
    }

    if (const float wheel = Input::scrollDelta(); wheel != 0.0f) {
        e.scroll = wheel;
        if (PointerHandler* h = FindHandler(hit, &PointerHandler::HandlesScroll); Usable(h)) {
            h->OnScroll(e);
            hooksRan = true;
        }
    }

    if (hooksRan) Canvas::BuildDrawList();
    // A field that a key press just opened for editing must not read that press as its own.
    const bool fieldJustOpened = internal::FocusTracker::Get().Frame();

    if (PointerHandler* f = s.focus.get()) {
        if (!f->isActiveAndEnabled())
            SetFocus(nullptr);
        else if (!fieldJustOpened)
            f->OnFocusedFrame();
    }
}

void EventSystem::Reset() {
    const float threshold = State().threshold;
    State() = DispatchState{};
    State().threshold = threshold;
    internal::FocusTracker::Get().Reset();
}

}  // namespace dv::ui
