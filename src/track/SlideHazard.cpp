#include "track/SlideHazard.h"

#include "platform/engine/Transform.h"
#include "run/PlayerController.h"

void SlideHazard::Awake() {
    if (PlayerController* runner = PlayerController::instance.get())
        transform()->SetRotation(runner->transform()->rotation());
}
