#include "app/PauseKeys.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/input/Gestures.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"

namespace app {

namespace {

// A lesson of the tutorial may have slowed or stopped time: the pause keeps that and gives
// it back, so the keys pause there as anywhere else in a moving run.
bool RunMoving(const GameManager& gm) {
    const PlayerController* runner = PlayerController::instance.get();
    return gm.isOnGamplay && gm.gameStarted && gm.canMove && !(runner && runner->hazardColider);
}

}  // namespace

void PauseKeys::Update() {
    if (!dv::Gestures::PauseDown()) return;
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    if (gm->IsPaused())
        gm->ResumeGame();
    else if (RunMoving(*gm))
        gm->PauseGame();
}

void PauseOnFocusLoss() {
    GameManager* gm = GameManager::instance.get();
    if (gm && RunMoving(*gm)) gm->PauseGame();
}

}  // namespace app
