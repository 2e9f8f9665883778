#pragma once
// AudioSource: a component that plays clips through a mixer group. Play starts its clip from
// the beginning (restarting it if it was playing); PlayOneShot layers a clip over whatever the
// source plays; Stop silences both and lets go of the clips they played. A source plays only
// while it is enabled and its object is active: Play on a disabled source or on an inactive
// object does nothing, and disabling or deactivating a playing source stops it. isPlaying stays
// true until every sound it started has ended (a looping clip never ends by itself).
//
// Clock: playback follows real time, not game time, so sound carries on while the time scale
// is 0 (a paused game keeps its music). With the null output (headless runs, the default)
// every sound advances by the engine's unscaled frame time once per frame; with the device
// open (dv::Audio::OpenDevice) it advances as the device consumes samples. A clip that does not
// loop ends after its length in seconds.
//
// volume, mute, loop and outputAudioMixerGroup may be changed at any time and are applied to
// what is playing from the next frame on. Changing clip does not interrupt the sound playing:
// the next Play uses the new clip. A source with no group goes straight to the output.
//
//   auto* sfx = go->AddComponent<dv::AudioSource>();
//   sfx->clip = coinClip;
//   sfx->outputAudioMixerGroup = mixer->FindGroup("SFX");
//   sfx->Play();
//   if (!sfx->isPlaying()) sfx->PlayOneShot(clickClip);

#include "platform/engine/Component.h"

#include <cstdint>
#include <memory>

namespace dv {

class AudioClip;
class AudioMixerGroup;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    float volume = 1.0f;  // 0 ... 1 (values outside are clamped when mixed)
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;  // play clip when the source becomes enabled and active

    void Play();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip started by Play (0 when it is not playing).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    uint64_t voiceOwnerId() const { return ownerId_; }

private:
    uint64_t ownerId_;
};

}  // namespace dv
