#include "app/PauseKeys.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/input/Gestures.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"

namespace app {

namespace {

bool Paused(const GameManager& gm) {
    return dv::Time::timeScale() != 1.0f && gm.pauseScreen && gm.pauseScreen->activeSelf();
}

bool RunMoving(const GameManager& gm) {
    const PlayerController* runner = PlayerController::instance.get();
    return gm.isOnGamplay && gm.gameStarted && gm.canMove && !(runner && runner->hazardColider) &&
           dv::Time::timeScale() == 1.0f;
}

}  // namespace

void PauseKeys::Update() {
    if (!dv::Gestures::PauseDown()) return;
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    if (Paused(*gm))
        gm->ResumeGame();
    else if (RunMoving(*gm))
        gm->PauseGame();
}

void PauseOnFocusLoss() {
    GameManager* gm = GameManager::instance.get();
    if (gm && RunMoving(*gm)) gm->PauseGame();
}

}  // namespace app
