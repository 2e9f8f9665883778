#include "content/sound/SoundBank.h"

#include "content/sound/Synth.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"

#include <algorithm>
#include <string>

namespace content {

namespace {

SoundBank::Clip Make(std::string name, std::vector<float> samples) {
    return dv::AudioClip::FromSamples(std::move(name), std::move(samples), synth::SAMPLE_RATE, 1);
}

}  // namespace

SoundBank& SoundBank::Get() {
    static SoundBank bank;
    return bank;
}

SoundBank::SoundBank()
    : coin(Make("coin", synth::Coin())),
      bigCoin(Make("bigCoin", synth::BigCoin())),
      jump(Make("jump", synth::Jump())),
      hit(Make("hit", synth::Hit())),
      eaten(Make("eaten", synth::Eaten())),
      countUp(Make("countUp", synth::CountUp())),
      prize(Make("prize", synth::Prize())),
      click(Make("click", synth::Click())) {
    for (int i = 0; i < SWIPE_VARIANTS; ++i) swipes.push_back(Make("swipe" + std::to_string(i), synth::Swipe(i)));
    for (int i = 0; i < INFECTED_VARIANTS; ++i)
        infected.push_back(Make("infected" + std::to_string(i), synth::Infected(i)));
    for (int i = 0; i < GROAN_VARIANTS; ++i) groans.push_back(Make("groan" + std::to_string(i), synth::ZombieGroan(i)));
}

SoundBank::Clip SoundBank::MenuMusic() {
    if (!menuMusic_) menuMusic_ = Make("menuMusic", synth::MenuMusic());
    return menuMusic_;
}

SoundBank::Clip SoundBank::RunMusic() {
    if (!runMusic_) runMusic_ = Make("runMusic", synth::RunMusic());
    return runMusic_;
}

SoundBank::Clip SoundBank::GameOverMusic() {
    if (!gameOverMusic_) gameOverMusic_ = Make("gameOverMusic", synth::GameOverMusic());
    return gameOverMusic_;
}

void SoundBank::ReleaseUnusedMusic() {
    for (Clip* music : {&menuMusic_, &runMusic_, &gameOverMusic_})
        if (*music && music->use_count() == 1) music->reset();
}

SoundBank::Clip& SoundBank::Slot(Music music) {
    switch (music) {
        case Music::Menu: return menuMusic_;
        case Music::Run: return runMusic_;
        case Music::GameOver: break;
    }
    return gameOverMusic_;
}

void SoundBank::LeaveMusicFor(std::initializer_list<Music> next) {
    for (Music music : {Music::Menu, Music::Run, Music::GameOver}) {
        const Clip& held = Slot(music);
        if (!held || std::find(next.begin(), next.end(), music) != next.end()) continue;
        for (dv::AudioSource* source : dv::FindObjectsOfType<dv::AudioSource>(true)) {
            if (source->clip != held) continue;
            source->Stop();
            source->clip.reset();
        }
    }
    ReleaseUnusedMusic();
}

}  // namespace content
