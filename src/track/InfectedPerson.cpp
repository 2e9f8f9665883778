#include "track/InfectedPerson.h"

#include "chase/SFXSoundShuffle.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/Rigidbody.h"
#include "run/GameManager.h"

void InfectedPerson::ChangeToCorona() {
    if (pointerImg) pointerImg->SetActive(false);
    if (!toAddInfect) return;

    if (anim) anim->SetBool("IsDead", true);
    toAddInfect = false;
    if (SFXSoundShuffle::instance) SFXSoundShuffle::instance->StartNormalMusic();

    if (theRB) {
        const float w = GameManager::_worldSpeed;
        theRB->constraints = dv::RigidbodyConstraints::NONE;
        theRB->useGravity = true;
        const float x = dv::Random::Range(-w, w);
        const float y = dv::Random::Range(0.7f * w, w);
        const float z = dv::Random::Range(-w, w + 5.0f);
        theRB->SetVelocity({x, y, z});
    }

    notKilled = false;
    Invoke(&InfectedPerson::DestroyObj, DISAPPEAR_DELAY);
}

void InfectedPerson::DestroyObj() {
    // A bumped person is gone for good. Only deactivated, a spawned person would stop its
    // own scrolling and removal and stay in the scene for the rest of the run, one more with
    // every bump; a track piece's slot lets go of a destroyed person by itself.
    dv::Destroy(gameObject());
}
