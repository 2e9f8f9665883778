#include "online/PlayfabController.h"

#include "online/LoginWindowView.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

dv::Ref<PlayfabController> PlayfabController::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics playfabControllerStatics([] { PlayfabController::instance = nullptr; });
}  // namespace

void PlayfabController::Awake() {
    PlayfabController* live = instance;
    if (live && live != this) {
        dv::Destroy(gameObject());
        return;
    }
    instance = this;
    dv::DontDestroyOnLoad(gameObject());
}

void PlayfabController::CheckWitchStatToUpdate() {
    if (!LoginWindowView::loggedIn) return;
    // No game-backend client is wired into this build yet: the fetch fails, so nothing is
    // reconciled or uploaded, as after any failed statistics request.
    dv::Log::Error("statistics sync: get player statistics failed: no game-backend client is configured");
}

void PlayfabController::GetStats() {
    dv::Log::Error("statistics sync: get player statistics failed: no game-backend client is configured");
}
