#include "social/Sharing.h"

#include "platform/engine/ClassStatics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/animation/Animator.h"
#include "run/GameManager.h"
#include "social/AnalyticsEvents.h"

dv::Ref<Sharing> Sharing::instance;

namespace {
const dv::ClassStatics sharingStatics([] { Sharing::instance = nullptr; });

constexpr char CLICKED[] = "Clicked";

void SetActive(const dv::Ref<dv::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

void Sharing::Awake() { instance = this; }

void Sharing::ShareURLUsingShareSheet() {
    // The first press only opens the button.
    dv::Animator* anim = shareAnim;
    if (anim && !anim->GetBool(CLICKED)) {
        anim->SetBool(CLICKED, true);
        return;
    }
    ShowSheet(dv::ShareRequest(m_shareMessage, m_shareURL, m_excludedOptions));
    if (anim) anim->SetBool(CLICKED, false);
    AnalyticsEvents::ShareGame(AnalyticsEvents::SHARE_MAIN_MENU);
}

void Sharing::ShareScreenShotUsingShareSheet() {
    ShareScreenShot(m_shareMessageScore, shareScoreButton, AnalyticsEvents::SHARE_MENU_SCORE);
}

void Sharing::ShareScreenShotUsingShareSheetInGame() {
    ShareScreenShot(m_shareMessageScore, shareScoreButton, AnalyticsEvents::SHARE_GAMPLAY_SCORE);
}

void Sharing::ShareScreenShotUsingShareSheetAchievement() {
    ShareScreenShot(m_shareMessageAchievementScore, shareScoreButtonAchievement,
                    AnalyticsEvents::SHARE_MENU_ACHIEVEMENT);
}

void Sharing::ShareScreenShot(const std::string& text, dv::GameObject* hiddenButton, const char* location) {
    // Switched before the picture is asked for: it shows the logo, not the title, and no
    // share button.
    SetActive(gameLogo, true);
    SetActive(statsTitle, false);
    if (hiddenButton) hiddenButton->SetActive(false);
    dv::ShareRequest sheet(text, m_shareURL, m_excludedOptions);
    sheet.AttachScreenshot();
    ShowSheet(std::move(sheet));
    AnalyticsEvents::ShareGame(location);
}

void Sharing::ShowSheet(dv::ShareRequest sheet) {
    sheet.SetPopoverAnchor(dv::Input::primaryPosition());
    dv::Ref<Sharing> self = this;
    dv::ShareSheet::Current().Show(std::move(sheet), [self](const dv::ShareResult& result) {
        if (Sharing* s = self.get()) s->FinishedSharing(result);
    });
}

void Sharing::FinishedSharing(const dv::ShareResult&) {
    GameManager* gm = GameManager::instance;
    const bool inRun = gm && gm->isOnGamplay;
    SetActive(gameLogo, false);
    // The title comes back in both scenes: a menu share must not leave the statistics without
    // their title for the rest of the visit.
    SetActive(statsTitle, true);
    SetActive(shareScoreButton, true);
    if (!inRun) SetActive(shareScoreButtonAchievement, true);
}
