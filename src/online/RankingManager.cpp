#include "online/RankingManager.h"

#include "platform/engine/ClassStatics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

dv::Ref<RankingManager> RankingManager::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics rankingManagerStatics([] { RankingManager::instance = nullptr; });
}  // namespace

void RankingManager::Awake() {
    if (!instance) instance = this;
}

void RankingManager::GetLeaderboarder() {
    if (dv::GameObject* w = NotLoggedInWindow) w->SetActive(false);
    if (loadedLeader) return;
    // No game-backend client is wired into this build yet: the request fails at once.
    OnErrorLeaderboard("get leaderboard failed: no game-backend client is configured");
}

void RankingManager::OnErrorLeaderboard(const std::string& errorReport) {
    dv::Log::Error("leaderboard: {}", errorReport);
}

void RankingManager::CloseRankingPanel() { loadedLeader = false; }
