#pragma once
// What every scene of the game shares, made the same way wherever a scene needs it: the
// session's audio mixer (its exposed volumes are what the options set), and the ad
// cool-down keeper, which lives across scene loads (the first scene's keeper stays, a later
// scene's copy removes itself), so its cool-downs must be the same in every scene. The
// statistics sync lives across scene loads the same way.
//
//   source->outputAudioMixerGroup = content::SessionMixer()->FindGroup("Music");
//   content::AddAdsCooldown();

#include <memory>

namespace dv {
class AudioMixer;
}
class AdsCooldown;
class PlayfabController;

namespace content {

std::shared_ptr<dv::AudioMixer> SessionMixer();

// Seconds before a menu free-coins offer is available again after its button was pressed.
inline constexpr float MENU_AD_COOLDOWN = 180.0f;
inline constexpr float CHARACTER_AD_COOLDOWN = 180.0f;
AdsCooldown* AddAdsCooldown();
PlayfabController* AddPlayfabController();

}  // namespace content
