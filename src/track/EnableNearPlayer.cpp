#include "track/EnableNearPlayer.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "run/PlayerController.h"

void EnableNearPlayer::OnEnable() {
    if (dv::GameObject* target = objectToEnable.get()) target->SetActive(false);
    co = StartCoroutine(CheckIfPlayerIsNear());
}

void EnableNearPlayer::OnDisable() { StopCoroutine(co); }

dv::Routine EnableNearPlayer::CheckIfPlayerIsNear() {
    for (;;) {
        dv::GameObject* target = objectToEnable.get();
        PlayerController* runner = PlayerController::instance.get();
        if (target && runner)
            target->SetActive(glm::distance(transform()->position(), runner->transform()->position()) < distance);
        co_await dv::WaitForSeconds(0.25);
    }
}
