#pragma once
// AchievementDropdownController: a tester's control listing every achievement by its member
// name; choosing one raises OnValueChanged with that member (a scene may wire it to
// AchievementManager::HandleAhievementDropdownValueChanged).

#include "achievements/Achievements.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace dv::ui {
class Dropdown;
}  // namespace dv::ui

class AchievementDropdownController : public dv::Component {
public:
    dv::Ref<dv::ui::Dropdown> m_dropdown;
    dv::Event<Achievements> OnValueChanged;

    dv::ui::Dropdown* Dropdown() const { return m_dropdown.get(); }

    void Start() override;
    void UpdateOptions();
    void HandleDropdownValueChanged(int32_t value);
};
