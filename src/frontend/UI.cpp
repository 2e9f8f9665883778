#include "frontend/UI.h"

dv::Ref<UI> UI::instance;

void UI::Awake() {
    if (!instance) instance = this;
}

void UI::ClickTabsFriends(int32_t idtab) {
    (void)idtab;
    PlayAudioEffects();
}

void UI::PlayAudioEffects() {}
