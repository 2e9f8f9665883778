#pragma once
// UI: the menu's tab row and panels, and the friends tabs that the run scene's results
// screen also carries (there with isMainScreen false). The click sound plays through
// audioEffects, never over itself.
//
//   if (UI* ui = UI::instance) ui->ClickTabsFriends(0);

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace dv {
class AudioSource;
class AudioClip;
}  // namespace dv

class UI : public dv::Component {
public:
    // The first live one wins; a destroyed one reads as absent.
    static dv::Ref<UI> instance;

    bool isMainScreen = true;
    dv::Ref<dv::AudioSource> Music;
    dv::Ref<dv::AudioSource> audioEffects;
    std::shared_ptr<dv::AudioClip> click;
    // Friends tab buttons: each carries a button, and a text label among its children.
    std::vector<dv::Ref<dv::GameObject>> TabsFriends;
    std::vector<dv::Ref<dv::GameObject>> PanelsFriends;
    dv::Color colorDisableTextTabFriends{0.5f, 0.5f, 0.5f, 1.0f};

    void Awake() override;

    // Selects friends tab 0, 1 or 2; any other index only plays the click.
    void ClickTabsFriends(int32_t idtab);
    void PlayAudioEffects();
};
