#include "content/ui/KeyShortcut.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "run/GameManager.h"

namespace content {

void KeyShortcut::Update() {
    dv::ui::Button* b = button.get();
    if (!b || !b->isActiveAndEnabled() || !b->interactable) return;
    const bool keyDown = key != dv::Key::Unknown && dv::Input::GetKeyDown(key);
    const bool padDown = pad != dv::GamepadButton::COUNT && dv::Input::GetGamepadButtonDown(pad);
    if (!keyDown && !padDown) return;
    if (const GameManager* gm = GameManager::instance; gm && gm->IsPaused()) return;
    b->Press();
}

}  // namespace content
