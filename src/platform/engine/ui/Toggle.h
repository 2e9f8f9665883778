#pragma once
// ui::Toggle: an on/off switch. A click flips it; SetIsOn raises onValueChanged when the
// value changes, SetIsOnWithoutNotify does not. `graphic` (the check mark) is enabled
// exactly while the toggle is on. Toggles sharing a `group` behave as radio buttons: turning
// one on turns the others off (and the one that is on cannot be turned off by a click unless
// the group allows none).
//
//   toggle->onValueChanged.AddListener(options, &ToggleOptions::SetMusic);
//   toggle->SetIsOnWithoutNotify(dv::Prefs::GetInt("Music") == 1);

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Selectable.h"

#include <memory>

namespace dv::ui {

class Graphic;

struct ToggleGroup {
    bool allowSwitchOff = false;
};

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;
    std::shared_ptr<ToggleGroup> group;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(const PointerEvent&) override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Apply(bool value, bool notify);
    bool isOn_ = false;
};

}  // namespace dv::ui
