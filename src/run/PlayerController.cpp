#include "run/PlayerController.h"

#include "run/GameManager.h"

dv::Ref<PlayerController> PlayerController::instance;

PlayerController::~PlayerController() = default;

void PlayerController::Awake() { instance = this; }
void PlayerController::OnEnable() {}
void PlayerController::OnDisable() {}
void PlayerController::Start() {}
void PlayerController::Update() {}
void PlayerController::OnTriggerEnter(dv::Collider&) {}
void PlayerController::OnSwipeUp() {}
void PlayerController::OnSwipeDown() {}
void PlayerController::OnSwipeLeft() {}
void PlayerController::OnSwipeRight() {}
void PlayerController::OnSingleTap() {}
void PlayerController::OnDoubleTap() {}
void PlayerController::StartSliding() {}
void PlayerController::StopSliding() {}
void PlayerController::ResetPlayer() {}
dv::Routine PlayerController::SetReviveEffect() { co_return; }
void PlayerController::PlayerCought() {}
void PlayerController::RandomJumpAnimation() {}
void PlayerController::PlaySwipeShuffle() {}
void PlayerController::ReaimCamera() {}
