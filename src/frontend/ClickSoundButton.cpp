#include "frontend/ClickSoundButton.h"

#include "frontend/UI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"

void ClickSoundButton::Start() {
    Btn = gameObject()->GetComponent<dv::ui::Button>();
    if (dv::ui::Button* b = Btn)
        if (UI* ui = UI::instance) b->onClick.AddListener(ui, &UI::PlayAudioEffects);
}
