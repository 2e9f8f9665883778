#pragma once
// ToggleOptions: the options panel's music and effects switches. When the panel is created
// the toggles show the stored mute keys (without raising their change events: nothing is
// written and the mixer is not touched then; the audio manager applies the stored values at
// every scene start). When the player flips one, its mixer group goes to 0 dB or -80 dB, the
// volume and mute keys are stored, and the toggle's picture and "On"/"Off" label follow.
// Only the group's volume changes: the music source keeps playing silently.
//
//   options->music = musicToggle;  options->sound = soundToggle;  ...
//   musicToggle->onValueChanged.AddListener([options](bool) { options->ChangeToggle(0); });

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <memory>

namespace dv {
class Sprite;
namespace ui {
class Image;
class Text;
class Toggle;
}  // namespace ui
}  // namespace dv

class ToggleOptions : public dv::Component {
public:
    // The first live one wins; a destroyed one reads as absent.
    static dv::Ref<ToggleOptions> instance;
    static constexpr int32_t MUSIC = 0;
    static constexpr int32_t EFFECTS = 1;

    dv::Ref<dv::ui::Toggle> music;
    dv::Ref<dv::ui::Toggle> sound;
    dv::Ref<dv::ui::Image> imgToggleMusic, imgToggleSound;
    std::shared_ptr<dv::Sprite> toggleOn, toggleOff;
    dv::Ref<dv::ui::Text> textMusicToggle, textSoundToggle;

    void Awake() override;
    // 0: music; any other value: the sound effects.
    void ChangeToggle(int32_t idtoggle);

private:
    void Show(const dv::Ref<dv::ui::Image>& image, const dv::Ref<dv::ui::Text>& label, bool on);
};
