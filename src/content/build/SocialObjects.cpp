#include "content/build/SocialObjects.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/review/ReviewPrompt.h"
#include "run/GameManager.h"
#include "social/FirebaseInit.h"
#include "social/FirebaseNotificationManager.h"
#include "social/LevelLoggingBehaviour.h"
#include "social/RateMyAppAdvanced.h"
#include "social/Sharing.h"

#include <cstdlib>

namespace content {

namespace {

constexpr char DEFAULT_GAME_PAGE[] = "https://dronvik.example.org/";
constexpr double REVIEW_MOMENT_DELAY = 1.5;  // seconds after the menu opens

class ReviewMoment : public dv::Component {
public:
    void Start() override { StartCoroutine(Report()); }

private:
    dv::Routine Report() {
        co_await dv::WaitForSeconds(REVIEW_MOMENT_DELAY);
        if (GameManager* gm = GameManager::instance) dv::ReviewPrompt::Current().ReportProgress(gm->bestScore);
    }
};

}  // namespace

std::string GamePageUrl() {
    const char* page = std::getenv("DRONVIK_GAME_PAGE");
    if (!page || !*page) return DEFAULT_GAME_PAGE;
    const std::string url(page);
    // The page goes to the player's browser and into what they share: nothing but a web page.
    if (!url.starts_with("https://") || url.find_first_of(" \t\r\n\"<>") != std::string::npos) {
        dv::Log::Warning("DRONVIK_GAME_PAGE must be an https:// address; using the built-in page");
        return DEFAULT_GAME_PAGE;
    }
    return url;
}

Sharing* AddSharing(const ShareSettings& settings) {
    auto* sharing = dv::GameObject::Create("Sharing")->AddComponent<Sharing>();
    sharing->m_shareMessage = settings.message;
    sharing->m_shareMessageScore = settings.scoreMessage;
    sharing->m_shareMessageAchievementScore = settings.achievementMessage;
    sharing->m_shareURL = GamePageUrl();
    sharing->m_excludedOptions = settings.excludedOptions;
    return sharing;
}

void AddAnalyticsObjects() {
    dv::GameObject* go = dv::GameObject::Create("Analytics");
    go->AddComponent<FirebaseInit>();
    go->AddComponent<LevelLoggingBehaviour>();
    go->AddComponent<FirebaseNotificationManager>();
}

void AddReviewPrompt() {
    dv::GameObject* go = dv::GameObject::Create("RateMyApp");
    go->AddComponent<RateMyAppAdvanced>();
    go->AddComponent<ReviewMoment>();
}

void UseGameReviewPrompt() {
    dv::ReviewPromptSettings& s = dv::reviewPromptSettings();
    s.title = "Rate Dronvik";
    s.rateButton = "Rate it";
    s.laterButton = "Later";
    s.neverButton = "No thanks";
    s.pageUrl = GamePageUrl();
}

}  // namespace content
