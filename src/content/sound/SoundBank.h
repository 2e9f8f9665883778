#pragma once
// SoundBank: every clip the game plays, synthesised once per process on first use and shared
// by all scenes (clips never change once made). Music is long, so it is rendered only when a
// scene asks for it, and kept only while a scene has a source for it.
//
//   auto& bank = content::SoundBank::Get();
//   source->clip = bank.coin;

#include <memory>
#include <vector>

namespace dv {
class AudioClip;
}

namespace content {

class SoundBank {
public:
    using Clip = std::shared_ptr<dv::AudioClip>;
    static constexpr int SWIPE_VARIANTS = 3;
    static constexpr int INFECTED_VARIANTS = 3;
    static constexpr int GROAN_VARIANTS = 4;

    static SoundBank& Get();

    Clip coin, bigCoin, jump, hit, eaten, countUp, prize, click;
    std::vector<Clip> swipes, infected, groans;

    Clip MenuMusic();
    Clip RunMusic();
    Clip GameOverMusic();
    // Lets go of the music no source plays from now (the last scene's); it is made again when
    // a scene asks for it.
    void ReleaseUnusedMusic();

private:
    SoundBank();
    Clip menuMusic_, runMusic_, gameOverMusic_;
};

}  // namespace content
