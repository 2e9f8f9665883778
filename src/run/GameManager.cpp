#include "run/GameManager.h"

dv::Ref<GameManager> GameManager::instance;
bool GameManager::_canMove = false;
float GameManager::_worldSpeed = 0.0f;

GameManager::~GameManager() = default;

void GameManager::Awake() { instance = this; }
void GameManager::Start() {}
void GameManager::Update() {
    _canMove = canMove;
    _worldSpeed = worldSpeed;
}
void GameManager::OnApplicationQuit() {}

dv::StatsData GameManager::CurrentStats() const {
    return {coinsCollected, totalInfectedCollected, bestInfectedCollected, bestScore, bestDistanceCovered};
}

void GameManager::StartHazzard() {}
void GameManager::LoadStats() {}
void GameManager::SaveStats() {}
void GameManager::PauseGame() {}
void GameManager::ResumeGame() {}
void GameManager::GetCoins() {}
void GameManager::HitHazard() { canMove = false; _canMove = false; }
void GameManager::AddCoins() {}
void GameManager::AddBigCoins() {}
void GameManager::AddInfected() {}
void GameManager::UnlockCoinsRunAchiev() {}
dv::Routine GameManager::ShowDeathScreen() { co_return; }
void GameManager::ImproveShowDeathScreen() {}
void GameManager::EnableSaveMeScreenTimer() {}
void GameManager::SaveCharacterBar() {}
void GameManager::MoveToGameOverScreen() {}
void GameManager::LerpDeathScreenStats() {}
void GameManager::ContinuteGame() {}
void GameManager::Restart() {}
void GameManager::DeathScreenRestart() {}
void GameManager::OpenMainMenu() {}
void GameManager::PauseOpenMainMenu() {}
void GameManager::CloseNotEnoughScreen() {}
void GameManager::ScoreCalculator() {}
void GameManager::UnlockMeterAchiev() {}
void GameManager::MeterNotificion() {}
void GameManager::UnlockTotalZombiesAchiev() {}
void GameManager::UnlockBestScoreAchiev() {}
void GameManager::PlaceRunCharacter() {}
void GameManager::PlaceMenuCharacter() {}
void GameManager::DeathStatsCountUp() {}
void GameManager::WriteStatsFile() {}
void GameManager::SetRecordBackground() {}
