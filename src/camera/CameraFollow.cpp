#include "camera/CameraFollow.h"

#include "platform/engine/ClassStatics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"

dv::Ref<CameraFollow> CameraFollow::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics cameraFollowStatics([] { CameraFollow::instance = nullptr; });
}  // namespace

void CameraFollow::Awake() {
    if (!instance) instance = this;
    SetCameraFollow();
}

// Objects made after this one in the same scene load are awake by now, the runner included.
void CameraFollow::Start() { SetCameraFollow(); }

void CameraFollow::SetCameraFollow() {
    PlayerController* runner = PlayerController::instance.get();
    aimedAt_ = runner;
    // With no runner there is no lane to aim at; the goal stays where it was.
    if (!runner) return;
    const float laneX = runner->onRightLane ? RIGHT_LANE_GOAL_X : LEFT_LANE_GOAL_X;
    const float height = runner->onGround ? GROUND_HEIGHT : runner->transform()->position().y;
    desiredPosition = {laneX, height, 0.0f};
}

void CameraFollow::FollowPlayer(float locationX) {
    const dv::Vector3 p = transform()->position();
    transform()->SetPosition(dv::Mathf::Lerp(p, dv::Vector3(locationX, p.y, p.z), smoothSpeed * dv::Time::deltaTime()));
}

void CameraFollow::LateUpdate() {
    PlayerController* runner = PlayerController::instance.get();
    if (runner != aimedAt_.get()) SetCameraFollow();
    if (!target) return;
    const GameManager* gm = GameManager::instance.get();
    const bool moving = gm && gm->canMove;
    const float goalHeight = moving && runner ? runner->transform()->position().y : GROUND_HEIGHT;
    const dv::Vector3 goal(desiredPosition.x, goalHeight, desiredPosition.z);
    target->SetPosition(dv::Mathf::Lerp(target->position(), goal, smoothSpeed * dv::Time::deltaTime()));
}
