#pragma once
// KeyShortcut: presses a button from a key or a gamepad button, for a control that stands
// alone on a running screen (no focus to move to it, the arrows being the game's swipes).
// Nothing is pressed while the run is paused (the pause screen has the keys then) or while the
// button could not be pressed by the pointer (hidden or not interactable).
//
//   auto* shortcut = skip->AddComponent<content::KeyShortcut>();
//   shortcut->button = skipButton;  shortcut->key = dv::Key::Tab;  shortcut->pad = dv::GamepadButton::Back;

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/input/Gamepad.h"
#include "platform/engine/input/Keyboard.h"

namespace dv::ui {
class Button;
}

namespace content {

class KeyShortcut : public dv::Component {
public:
    dv::Ref<dv::ui::Button> button;
    dv::Key key = dv::Key::Unknown;
    dv::GamepadButton pad = dv::GamepadButton::COUNT;  // COUNT: none

    void Update() override;
};

}  // namespace content
