#pragma once
// SoundArray: plays one random clip of a list on its source, either once on demand
// (StartNormalMusic: swipe sounds, horde groans) or, with soundLoop, as a shuffle that
// keeps going while the run moves. A looping shuffle that ran out while the run was stopped
// starts again as soon as the run moves again (after a revive, or at the first touch).

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <memory>
#include <vector>

namespace dv {
class AudioSource;
class AudioClip;
}  // namespace dv

class SoundArray : public dv::Component {
public:
    dv::Ref<dv::AudioSource> source;
    bool soundLoop = false;
    std::vector<std::shared_ptr<dv::AudioClip>> clips;

    void Start() override;
    void Update() override;

    void OnDisable() override;

    void StartNormalMusic();
    dv::Routine SoundShuffle();

    // The shuffle routine is running.
    bool shuffling() const { return shuffling_; }

private:
    std::shared_ptr<dv::AudioClip> PickClip() const;
    bool shuffling_ = false;
};
