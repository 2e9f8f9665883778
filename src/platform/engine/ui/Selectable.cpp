#include "platform/engine/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/internal/UiRoles.h"

namespace dv::ui {
namespace {

bool Over(const Selectable* s) {
    const Graphic* hit = EventSystem::HoveredGraphic();
    if (!hit) return false;
    return hit->transform() == s->transform() || hit->transform()->IsChildOf(s->transform());
}

}  // namespace

SelectionState Selectable::currentState() const {
    if (!interactable) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (IsSelected() && EventSystem::focusVisible()) return SelectionState::Selected;
    if (Over(this)) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

bool Selectable::CanBeSelected() const {
    return isActiveAndEnabled() && interactable && navigation.mode != NavigationMode::None;
}

bool Selectable::IsSelected() const { return EventSystem::selected() == this; }

void Selectable::Select() { EventSystem::SetSelected(this); }

void Selectable::OnSubmit() {
    PointerEvent e;
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) e.position = e.pressPosition = rt->WorldRect().center();
    OnPointerClick(e);
}

void Selectable::OnPointerDown(const PointerEvent&) { pressed_ = true; }
void Selectable::OnPointerUp(const PointerEvent&) { pressed_ = false; }
void Selectable::OnDisable() { pressed_ = false; }

void Selectable::RefreshTint() {
    Graphic* g = targetGraphic.get();
    if (!g)
        for (const auto& c : gameObject()->components())
            if (!c->destroyRequested() && (internal::RolesOf(c.get()) & internal::ROLE_GRAPHIC)) {
                g = static_cast<Graphic*>(c.get());
                break;
            }
    if (!g) return;
    switch (currentState()) {
        case SelectionState::Normal: g->tint = colors.normalColor; break;
        case SelectionState::Highlighted:
        case SelectionState::Selected: g->tint = colors.highlightedColor; break;
        case SelectionState::Pressed: g->tint = colors.pressedColor; break;
        case SelectionState::Disabled: g->tint = colors.disabledColor; break;
    }
}

}  // namespace dv::ui
