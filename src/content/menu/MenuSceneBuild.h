#pragma once
// The menu scene builder's shared state: what one part of the scene made that another part
// wires to (not for use outside content/menu).

#include "content/menu/MenuContent.h"

#include <memory>
#include <string>
#include <vector>

namespace dv {
class GameObject;
class Sprite;
class Transform;
namespace ui {
class Button;
class Canvas;
class Image;
class RectTransform;
class Selectable;
class Text;
class Toggle;
}  // namespace ui
}  // namespace dv
class AdsManager;
class AudioManager;
class GameManager;
class MainMenu;
class Sharing;
class RankingManager;
class StatsManager;
class UI;

namespace content {

struct MenuSceneBuild {
    explicit MenuSceneBuild(const MenuContentSettings& s) : settings(s) {}
    const MenuContentSettings& settings;

    GameManager* gm = nullptr;
    MainMenu* menu = nullptr;
    UI* ui = nullptr;
    StatsManager* stats = nullptr;
    AudioManager* audio = nullptr;
    AdsManager* ads = nullptr;
    Sharing* sharing = nullptr;
    RankingManager* ranking = nullptr;     // the leaderboard, which the login window drives
    dv::ui::Button* rankSignIn = nullptr;  // the leaderboard's sign-in prompt's button
    dv::GameObject* stand = nullptr;       // the home screen's character stand (UI.charHolder)
    dv::GameObject* carousel = nullptr;    // the row of characters (UI.switchingChars)
    dv::ui::Canvas* canvas = nullptr;      // the menu's screens
    dv::Transform* windows = nullptr;      // where windows over every screen go
    // The panels by tab index: 0 shop (none), 1 characters, 2 home, 3 ranking, 4 stats, 5 options.
    std::vector<dv::GameObject*> panels = std::vector<dv::GameObject*>(6, nullptr);
    // The main button of each panel for the keys (by tab index), and the characters screen's
    // two (whichever shows).
    std::vector<dv::ui::Selectable*> defaults = std::vector<dv::ui::Selectable*>(5, nullptr);
    std::vector<dv::ui::Selectable*> characterDefaults;
};

// Each builds one part of the scene and wires it to what is already there.
void BuildMenuController(MenuSceneBuild& b);
void BuildMenuAudio(MenuSceneBuild& b);
void BuildStage(MenuSceneBuild& b);
void BuildMenuScreens(MenuSceneBuild& b);
void BuildCharacterScreen(MenuSceneBuild& b, dv::GameObject& panel);
void BuildRankingPanel(MenuSceneBuild& b, dv::GameObject& panel);
void BuildStatsPanel(MenuSceneBuild& b, dv::GameObject& panel);
void BuildOptionsPanel(MenuSceneBuild& b, dv::GameObject& panel);

// A line of the options card with an icon, a caption and an On/Off switch whose colour follows it.
struct SwitchRow {
    dv::ui::Toggle* toggle = nullptr;
    dv::ui::Image* picture = nullptr;
    dv::ui::Text* state = nullptr;
};
SwitchRow MakeSwitchRow(dv::ui::RectTransform& card, const std::string& name, const std::string& caption,
                        std::shared_ptr<dv::Sprite> icon, float y);
// The options' switch for the play statistics sent to the game's server, and the question the
// menu asks once, on the first launch, before the player has answered it.
void BuildConsentRow(dv::ui::RectTransform& card, float y);
void BuildConsentWindow(MenuSceneBuild& b);

}  // namespace content
