#include "content/presentation/StatePanels.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/RectTransform.h"

#include <algorithm>

namespace content {

void StatePanels::Show(std::vector<std::string> states, dv::GameObject* panel) {
    Entry e;
    e.states = std::move(states);
    e.panel = panel;
    if (auto* rt = panel ? panel->GetComponent<dv::ui::RectTransform>() : nullptr)
        e.restPosition = rt->anchoredPosition;
    entries_.push_back(std::move(e));
}

void StatePanels::LateUpdate() {
    const dv::Animator* a = animator.get();
    if (!a) return;
    const std::string& state = a->currentStateName();
    for (Entry& e : entries_) {
        dv::GameObject* panel = e.panel.get();
        if (!panel) continue;
        const bool show = std::find(e.states.begin(), e.states.end(), state) != e.states.end();
        if (show != e.shown) {
            e.shown = show;
            e.shownFor = 0.0f;
            panel->SetActive(show);
        }
        if (!show) continue;
        // Ease in on real time: screens also arrive while the game is paused.
        e.shownFor += dv::Time::unscaledDeltaTime();
        if (auto* rt = panel->GetComponent<dv::ui::RectTransform>()) {
            const float t = slideSeconds > 0.0f ? std::min(1.0f, e.shownFor / slideSeconds) : 1.0f;
            const float ease = 1.0f - (1.0f - t) * (1.0f - t);
            rt->anchoredPosition = e.restPosition + slideFrom * (1.0f - ease);
        }
    }
}

}  // namespace content
