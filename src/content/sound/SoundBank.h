#pragma once
// SoundBank: every clip the game plays, synthesised once per process on first use and shared
// by all scenes (clips never change once made). Music is long, so it is rendered only when a
// scene asks for it, and kept only while a scene has a source for it.
//
//   auto& bank = content::SoundBank::Get();
//   source->clip = bank.coin;

#include <initializer_list>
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

    enum class Music { Menu, Run, GameOver };

    Clip MenuMusic();
    Clip RunMusic();
    Clip GameOverMusic();
    // Lets go of the music no source plays from now (the last scene's); it is made again when
    // a scene asks for it.
    void ReleaseUnusedMusic();
    // Before the next scene's music is made while the current scene still plays: stops the
    // sources playing any other music, takes it from them and lets go of it, so the two
    // scenes' loops are never held at once. The switch follows within a few frames, so the
    // short silence before it goes unheard.
    void LeaveMusicFor(std::initializer_list<Music> next);

private:
    SoundBank();
    Clip& Slot(Music music);
    Clip menuMusic_, runMusic_, gameOverMusic_;
};

}  // namespace content
