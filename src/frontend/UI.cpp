#include "frontend/UI.h"

#include "platform/engine/ClassStatics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

dv::Ref<UI> UI::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics uiStatics([] { UI::instance = nullptr; });

constexpr int32_t FRIENDS_TABS = 3;
constexpr dv::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

void UI::Awake() {
    if (!instance) instance = this;
}

void UI::ClickTabsFriends(int32_t idtab) {
    if (idtab >= 0 && idtab < FRIENDS_TABS) {
        for (int32_t i = 0; i < FRIENDS_TABS; ++i) {
            const bool selected = i == idtab;
            const size_t k = static_cast<size_t>(i);
            if (k < TabsFriends.size()) {
                if (dv::GameObject* tab = TabsFriends[k]) {
                    if (auto* button = tab->GetComponent<dv::ui::Button>()) button->interactable = !selected;
                    if (auto* label = tab->GetComponentInChildren<dv::ui::Text>(true))
                        label->color = selected ? WHITE : colorDisableTextTabFriends;
                }
            }
            if (k < PanelsFriends.size())
                if (dv::GameObject* panel = PanelsFriends[k]) panel->SetActive(selected);
        }
    }
    PlayAudioEffects();
}

void UI::PlayAudioEffects() {
    dv::AudioSource* s = audioEffects;
    if (!s || s->isPlaying() || !s->gameObject()->activeInHierarchy()) return;
    s->PlayOneShot(click);
}
