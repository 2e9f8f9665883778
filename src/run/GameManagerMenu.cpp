// GameManager's steps for the menu scene.
#include "run/GameManager.h"

#include "platform/engine/animation/Animator.h"

void GameManager::ResetMenuButtons() {
    // The training button asks for a second press before it starts the tutorial; coming back
    // to the home screen starts that over. (The share button joins this with sharing.)
    GameManager* gm = instance;
    if (!gm) return;
    if (dv::Animator* training = gm->trainingButton) training->SetBool("Clicked", false);
}
