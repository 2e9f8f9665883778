#include "chase/ChasingManager.h"

#include "audio/SoundArray.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Slider.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"

#include <algorithm>

ChasingManager::Target ChasingManager::TargetFor(float fear) {
    if (fear <= 15.0f) return {true, 1.6f, true};
    if (fear <= 30.0f) return {true, 0.5f, true};
    if (fear <= 50.0f) return {true, -0.5f, false};
    if (fear <= 70.0f) return {true, -1.5f, false};
    if (fear <= 90.0f) return {true, -2.5f, false};
    return {};
}

void ChasingManager::Start() {
    startPos = transform()->position();
    zLocation = startPos.z;
}

void ChasingManager::Update() {
    GameManager* gm = theGM.get();
    if (!gm || !gm->canMove) return;
    FearSystem* fear = FearSystem::instance.get();
    dv::ui::Slider* bar = fear ? fear->fearBar.get() : nullptr;
    if (!bar) return;

    const Target target = TargetFor(bar->value());
    if (target.groans && playsound) StartCoroutine("PlayZombieSound", PlayZombieSound());
    if (!target.moves) return;
    zLocation = target.depth;
    const dv::Vector3 p = transform()->position();
    transform()->SetPosition(
        dv::Mathf::Lerp(p, dv::Vector3(p.x, p.y, zLocation), std::min(1.0f, speed * dv::Time::deltaTime())));
}

dv::Routine ChasingManager::PlayZombieSound() {
    playsound = false;
    co_await dv::WaitForSeconds(2.0);
    if (SoundArray* groans = soundArray.get()) groans->StartNormalMusic();
    playsound = true;
}
