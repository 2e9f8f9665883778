#include "platform/engine/ui/Toggle.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Graphic.h"

#include <algorithm>
#include <map>
#include <vector>

namespace dv::ui {
namespace {

// The toggles of each group, so turning one on can turn the others off.
std::map<const ToggleGroup*, std::vector<Ref<Toggle>>>& Groups() {
    static std::map<const ToggleGroup*, std::vector<Ref<Toggle>>> groups;
    return groups;
}

void Join(Toggle* t) {
    if (!t->group) return;
    auto& members = Groups()[t->group.get()];
    members.erase(std::remove_if(members.begin(), members.end(), [](const Ref<Toggle>& r) { return !r; }),
                  members.end());
    if (std::find(members.begin(), members.end(), Ref<Toggle>(t)) == members.end()) members.push_back(t);
}

}  // namespace

void Toggle::SetIsOn(bool value) { Apply(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Apply(value, false); }

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!isActiveAndEnabled() || !interactable) return;
    // In a group, the toggle that is on stays on unless the group may have none on.
    if (isOn_ && group && !group->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Join(this);
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnDestroy() {
    if (!group) return;
    auto it = Groups().find(group.get());
    if (it == Groups().end()) return;
    auto& members = it->second;
    members.erase(
        std::remove_if(members.begin(), members.end(), [this](const Ref<Toggle>& r) { return !r || r.get() == this; }),
        members.end());
    if (members.empty()) Groups().erase(it);
}

void Toggle::Apply(bool value, bool notify) {
    if (Graphic* g = graphic.get()) g->SetEnabled(value);
    if (value == isOn_) return;
    isOn_ = value;
    if (value && group) {
        Join(this);
        // Copy: listeners of the others may change the group.
        std::vector<Ref<Toggle>> others = Groups()[group.get()];
        for (const Ref<Toggle>& r : others)
            if (Toggle* o = r.get(); o && o != this && o->isOn_) o->Apply(false, notify);
    }
    if (notify) onValueChanged.Invoke(isOn_);
}

}  // namespace dv::ui
