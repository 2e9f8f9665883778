#pragma once
// A menu scene built in code for the front end's tests: the menu's run controller, the
// carousel of four characters (Runner free, Ava 500, Bruno 800, Mika 1200) with the selection
// screen's buttons and windows, the ad cool-down keeper, and optionally the tab row of the
// menu's UI with its panels, the statistics panel and the achievements list. Every object is
// a plain stand-in, wired as the content builder wires the real ones.

#include "ads/AdsCooldown.h"
#include "frontend/Character.h"
#include "frontend/MainMenu.h"
#include "frontend/StatsManager.h"
#include "frontend/UI.h"
#include "frontend/VersionHandler.h"
#include "platform/engine/Core.h"
#include "platform/services/analytics/RecordingAnalytics.h"
#include "run/GameManager.h"
#include "support/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace dv {
class Animator;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace dv
class AchievementManager;

struct MenuSceneOptions {
    bool withUi = false;
    bool withKeeper = true;
    bool withVersionHandler = false;
    VersionHandler::VersionType version = VersionHandler::VersionType::normal;
    int32_t coins = 0;  // the balance once the scene has started
};

class MenuSceneTest : public dv::test::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void BuildMenu(const MenuSceneOptions& options = {});
    // A new engine on an emptied data folder: no save files, no stored keys but the
    // tutorial's (this is not the first launch).
    void FreshData();
    // The balance as the stats file and the menu see it.
    void SetCoins(int32_t coins);
    // Presses a tab of the menu's row and lets the switch end.
    void OpenTab(int32_t tab);
    bool Shown(const dv::Ref<dv::GameObject>& go) const { return go && go->activeInHierarchy(); }
    int EventCount(const std::string& name) const;
    std::string LastCharacterParam(const std::string& event) const;

    static constexpr int32_t PRICES[4] = {0, 500, 800, 1200};
    static constexpr const char* NAMES[4] = {"Runner", "Ava", "Bruno", "Mika"};

    std::shared_ptr<dv::RecordingAnalytics> analytics = std::make_shared<dv::RecordingAnalytics>();
    GameManager* gm = nullptr;
    MainMenu* menu = nullptr;
    AdsCooldown* keeper = nullptr;
    UI* ui = nullptr;
    StatsManager* stats = nullptr;
    AchievementManager* achievements = nullptr;
    dv::GameObject* row = nullptr;
    dv::ui::Button* watchAd = nullptr;
    dv::Animator* trainingAnim = nullptr;
    std::vector<dv::GameObject*> tabs, panels;
    std::vector<dv::GameObject*> statsTabs, statsPanels;
};
