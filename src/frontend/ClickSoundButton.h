#pragma once
// ClickSoundButton: makes the button on its own object play the menu's click when pressed.
//
//   button->gameObject()->AddComponent<ClickSoundButton>();

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dv::ui {
class Button;
}

class ClickSoundButton : public dv::Component {
public:
    dv::Ref<dv::ui::Button> Btn;

    void Start() override;
};
