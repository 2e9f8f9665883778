#include "track/LevelGen.h"

#include "platform/engine/Transform.h"

void LevelGen::OnTriggerEnter(dv::Collider&) {
    if (transferring_) return;
    transferring_ = true;
    StartCoroutine("Transfer", Transfer());
}

dv::Routine LevelGen::Transfer() {
    co_await dv::WaitForSeconds(1.0);
    transferring_ = false;
    const float z = transform()->position().z;
    if (dv::Transform* parent = transform()->parent()) parent->SetPosition({0.0f, 0.0f, z + zDistance});
}
