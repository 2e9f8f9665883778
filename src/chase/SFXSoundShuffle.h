#pragma once
// SFXSoundShuffle: the zombie sound player. Each person who turns into a zombie starts one
// clip drawn at random from `clipsZombie`, cutting off the one before.
//
//   shuffle->source = source;  shuffle->clipsZombie = {groan1, groan2};
//   if (SFXSoundShuffle::instance) SFXSoundShuffle::instance->StartNormalMusic();

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <memory>
#include <vector>

namespace dv {
class AudioClip;
class AudioSource;
}  // namespace dv

class SFXSoundShuffle : public dv::Component {
public:
    // The newest zombie sound player; null once destroyed.
    static dv::Ref<SFXSoundShuffle> instance;

    dv::Ref<dv::AudioSource> source;
    std::vector<std::shared_ptr<dv::AudioClip>> clipsZombie;

    void Awake() override;
    void StartNormalMusic();
};
