#include "track/InfectedPerson.h"

#include "chase/SFXSoundShuffle.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "run/GameManager.h"

void InfectedPerson::ChangeToCorona() {
    if (pointerImg) pointerImg->SetActive(false);
    if (!toAddInfect) return;

    if (anim) anim->SetBool("IsDead", true);
    toAddInfect = false;
    if (SFXSoundShuffle::instance) SFXSoundShuffle::instance->StartNormalMusic();

    // The throw into the air comes with the physics layer.

    notKilled = false;
    Invoke(&InfectedPerson::DestroyObj, DISAPPEAR_DELAY);
}

void InfectedPerson::DestroyObj() {
    // The delayed call dies with the component, so the object still exists here.
    gameObject()->SetActive(false);
}
