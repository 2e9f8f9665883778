#include "platform/services/ads/ScriptedAdService.h"

namespace dv {

void ScriptedAdService::Initialize(const std::string& gameId, bool) {
    initialized_ = true;
    initializedWith = gameId;
}

void ScriptedAdService::SendReady(const std::string& placementId) {
    listeners_.Post([placementId](AdListener& l) { l.OnAdReady(placementId); });
}

void ScriptedAdService::Show(const std::string& placementId) {
    shows.push_back(placementId);
    ShowResult r = ShowResult::Finished;
    if (!results_.empty()) {
        r = results_.front();
        results_.pop_front();
    }
    if (r != ShowResult::Failed) listeners_.Post([placementId](AdListener& l) { l.OnAdStarted(placementId); });
    listeners_.Post([placementId, r](AdListener& l) { l.OnAdFinished(placementId, r); });
}

}  // namespace dv
