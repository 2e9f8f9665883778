#include "audio/SoundArray.h"

#include "platform/engine/Random.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "run/GameManager.h"

namespace {
constexpr char SHUFFLE_ROUTINE[] = "SoundShuffle";

// The scene's own controller decides, not the class-wide copy: the menu's controller never
// refreshes that copy, so it can still hold the moving state of the run that was left.
bool RunMoves() {
    GameManager* gm = GameManager::instance;
    return gm && gm->canMove;
}
}  // namespace

void SoundArray::Start() {
    if (soundLoop) {
        StartCoroutine(SHUFFLE_ROUTINE, SoundShuffle());
    } else if (dv::AudioSource* s = source) {
        s->clip = PickClip();
    }
}

void SoundArray::Update() {
    // A shuffle that ran out while the run stood still (before the first touch, or on the
    // death screen) comes back when the run moves again, so a revived run is not silent.
    if (soundLoop && !shuffling_ && RunMoves() && source && !clips.empty())
        StartCoroutine(SHUFFLE_ROUTINE, SoundShuffle());
}

void SoundArray::OnDisable() {
    // The engine stops the routines of a deactivated object; let Update start a fresh one.
    shuffling_ = false;
}

std::shared_ptr<dv::AudioClip> SoundArray::PickClip() const {
    if (clips.empty()) return nullptr;
    return clips[static_cast<size_t>(dv::Random::Range(0, static_cast<int>(clips.size())))];
}

void SoundArray::StartNormalMusic() {
    dv::AudioSource* s = source;
    if (!s) return;
    s->Stop();
    s->clip = PickClip();
    s->Play();
}

dv::Routine SoundArray::SoundShuffle() {
    shuffling_ = true;
    for (;;) {
        dv::AudioSource* s = source;
        std::shared_ptr<dv::AudioClip> clip = PickClip();
        if (!s || !clip) break;
        s->clip = clip;
        s->Play();
        co_await dv::WaitForSeconds(clip->length());
        if (!RunMoves()) break;
    }
    shuffling_ = false;
}
