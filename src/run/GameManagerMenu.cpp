// GameManager's steps for the menu scene.
#include "run/GameManager.h"

#include "frontend/MainMenu.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/animation/Animator.h"
#include "social/AnalyticsEvents.h"
#include "social/Sharing.h"

void GameManager::ResetMenuButtons() {
    // The training and share buttons ask for a second press before they act; coming back to
    // the home screen starts that over.
    GameManager* gm = instance;
    if (!gm) return;
    if (dv::Animator* training = gm->trainingButton) training->SetBool("Clicked", false);
    if (Sharing* sharing = Sharing::instance)
        if (dv::Animator* share = sharing->shareAnim) share->SetBool("Clicked", false);
}

void GameManager::EnableTutorial() {
    // Two presses: the first only arms the button.
    dv::Animator* button = trainingButton;
    if (!button || !button->GetBool("Clicked")) {
        if (button) button->SetBool("Clicked", true);
        return;
    }
    isTutorial = true;
    dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 1);
    if (MainMenu* menu = MainMenu::instance) menu->PlayGame();
    button->SetBool("Clicked", fadeScreen.get() != nullptr);
    AnalyticsEvents::TutorialButton();
}
