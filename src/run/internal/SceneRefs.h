#pragma once
// Null-safe calls on the run controller's scene references. Every screen, label, bar and
// sound the controller drives is a field the scene may leave unset (the menu scene has no HUD,
// a test scene only what it checks); a call on a missing one is skipped.

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

#include <string>

namespace run_refs {

inline void SetLabel(const dv::Ref<dv::ui::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}
inline void SetActive(const dv::Ref<dv::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
inline void PlaySource(const dv::Ref<dv::AudioSource>& source) {
    if (source) source->Play();
}
inline void SetAnimBool(const dv::Ref<dv::Animator>& anim, const char* name, bool value) {
    if (anim) anim->SetBool(name, value);
}
inline float BarValue(const dv::Ref<dv::ui::Slider>& bar) { return bar ? bar->value() : 0.0f; }
inline void SetBarValue(const dv::Ref<dv::ui::Slider>& bar, float value) {
    if (bar) bar->SetValue(value);
}

}  // namespace run_refs
