#pragma once
// Sharing: the game's four shares through the system's share sheet. The menu's share button
// shares a message with the game's link (its first press only opens the button, the second
// shares); the menu's statistics, the run's results and the achievements share a message, the
// link and a picture of the screen, with the game's logo in place of the statistics title and
// the share button hidden while the picture is taken. When the sheet closes the screen is put
// back. Every share is reported as "share_game" with the place it came from.
//
//   shareButton->onClick.AddListener(sharing, &Sharing::ShareURLUsingShareSheet);
//   resultsShareButton->onClick.AddListener(sharing, &Sharing::ShareScreenShotUsingShareSheetInGame);
//
// The last Sharing made is `instance`. The texts, the link, the options the sheet leaves out and
// the objects are scene settings.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/services/share/ShareSheet.h"

#include <string>
#include <vector>

namespace dv {
class Animator;
class GameObject;
}  // namespace dv

class Sharing : public dv::Component {
public:
    static dv::Ref<Sharing> instance;

    std::string m_shareMessage;                  // the link share's text
    std::string m_shareMessageScore;             // the two score shares' text
    std::string m_shareMessageAchievementScore;  // the achievement share's text
    std::string m_shareURL;                      // the game's link, sent with every share
    std::vector<dv::ShareOption> m_excludedOptions;
    dv::Ref<dv::Animator> shareAnim;  // the menu's share button: boolean "Clicked"
    dv::Ref<dv::GameObject> gameLogo;
    dv::Ref<dv::GameObject> statsTitle;
    dv::Ref<dv::GameObject> shareScoreButton;
    dv::Ref<dv::GameObject> shareScoreButtonAchievement;

    void Awake() override;

    // The menu's share button: the link with its message.
    void ShareURLUsingShareSheet();
    // The menu's statistics.
    void ShareScreenShotUsingShareSheet();
    // The run's results.
    void ShareScreenShotUsingShareSheetInGame();
    // The achievements list.
    void ShareScreenShotUsingShareSheetAchievement();
    // The sheet closed: the screen as it was (the result is not read).
    void FinishedSharing(const dv::ShareResult& result);

private:
    void ShareScreenShot(const std::string& text, dv::GameObject* hiddenButton, const char* location);
    void ShowSheet(dv::ShareRequest sheet);
};
