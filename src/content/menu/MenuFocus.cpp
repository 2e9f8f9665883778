#include "content/menu/MenuFocus.h"

#include "frontend/UI.h"
#include "platform/engine/Core.h"
#include "platform/engine/ui/Ui.h"

#include <algorithm>

namespace content {

void MenuFocus::Start() {
    if (dv::ui::FocusScope* s = scope) s->onBack.AddListener(this, &MenuFocus::Back);
}

void MenuFocus::Back() {
    UI* u = ui;
    if (u && u->OpenTab() != UI::HOME_TAB) u->animBottom_Button(UI::HOME_TAB);
}

void MenuFocus::LateUpdate() {
    dv::ui::FocusScope* s = scope;
    const UI* u = ui;
    if (!s || !u) return;
    const int tab = u->OpenTab();
    if (tab < 0) return;  // between two tabs
    dv::ui::Selectable* wanted = nullptr;
    if (tab == 1) {
        for (const auto& candidate : characterDefaults)
            if (dv::ui::Selectable* c = candidate.get(); c && c->CanBeSelected()) {
                wanted = c;
                break;
            }
    } else if (static_cast<size_t>(tab) < defaults.size()) {
        wanted = defaults[static_cast<size_t>(tab)].get();
    }
    // Left and right browse the carousel on its screen.
    s->takesDirections = tab != 1;
    if (tab == shownTab_ && wanted == shownDefault_.get()) return;
    const bool tabChanged = tab != shownTab_;
    shownTab_ = tab;
    shownDefault_ = wanted;
    s->defaultSelectable = wanted;
    // A new screen, or the main button of this one changed (unlocked: Choose replaces Unlock).
    dv::ui::Selectable* now = dv::ui::EventSystem::selected();
    if (wanted && (tabChanged || !now || !now->CanBeSelected() || tab == 1)) dv::ui::EventSystem::SetSelected(wanted);
}

void ScrollToFocus::LateUpdate() {
    dv::ui::ScrollRect* s = scroll;
    dv::ui::Selectable* focused = dv::ui::EventSystem::selected();
    if (!s || !focused || !s->content || !dv::ui::EventSystem::focusVisible()) return;
    if (!focused->transform()->IsChildOf(s->content->transform())) return;
    dv::ui::RectTransform* view = s->viewport ? s->viewport.get() : dv::ui::RectTransform::Of(s->gameObject());
    const dv::ui::Rect row = dv::ui::RectTransform::Of(focused->gameObject())->WorldRect();
    const dv::ui::Rect box = view->WorldRect();
    const dv::ui::Rect content = s->content->WorldRect();
    const float scale = view->PixelScale().y;
    const float pad = margin * scale;
    // How far the content must move up (positive) or down for the row to show whole.
    float shift = 0.0f;
    if (row.yMin() - pad < box.yMin())
        shift = box.yMin() - (row.yMin() - pad);
    else if (row.yMax() + pad > box.yMax())
        shift = box.yMax() - (row.yMax() + pad);
    if (shift == 0.0f) return;
    const float range = content.height - box.height;
    if (range <= 0.0f) return;
    // 1 is the top: moving the content up lowers the position.
    const float now = s->verticalNormalizedPosition();
    s->SetVerticalNormalizedPosition(std::clamp(now - shift / range, 0.0f, 1.0f));
}

}  // namespace content
