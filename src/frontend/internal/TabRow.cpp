#include "frontend/internal/TabRow.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/Button.h"

namespace frontend {

namespace {
constexpr const char* OPEN = "open";

dv::GameObject* At(const TabList& list, size_t i) { return i < list.size() ? list[i].get() : nullptr; }

void SetOpen(dv::GameObject* tab, bool open) {
    if (auto* anim = tab->GetComponent<dv::Animator>()) anim->SetBool(OPEN, open);
}
}  // namespace

void SelectTab(const TabList& tabs, const TabList& panels, int32_t idButton,
               const std::function<void(int32_t)>& extraStep) {
    for (size_t i = 0; i < tabs.size(); ++i) {
        dv::GameObject* tab = At(tabs, i);
        dv::GameObject* panel = At(panels, i);
        if (static_cast<int32_t>(i) == idButton) {
            if (tab) SetOpen(tab, true);
            if (panel) panel->SetActive(true);
            if (extraStep) extraStep(idButton);
        } else if (tab && tab->activeSelf()) {
            SetOpen(tab, false);
            if (panel) panel->SetActive(false);
        }
        // The chosen one too: nothing reacts until the switch is over.
        if (tab)
            if (auto* button = tab->GetComponent<dv::ui::Button>()) button->interactable = false;
    }
}

void ReactivateTabs(const TabList& tabs, int32_t idBtn) {
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (static_cast<int32_t>(i) == idBtn) continue;
        if (dv::GameObject* tab = At(tabs, i))
            if (auto* button = tab->GetComponent<dv::ui::Button>()) button->interactable = true;
    }
}

int32_t OpenTabOf(const TabList& tabs) {
    for (size_t i = 0; i < tabs.size(); ++i)
        if (dv::GameObject* tab = At(tabs, i))
            if (auto* anim = tab->GetComponent<dv::Animator>(); anim && anim->GetBool(OPEN))
                return static_cast<int32_t>(i);
    return -1;
}

}  // namespace frontend
