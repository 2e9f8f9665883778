// The run scene's screens for keyboard and gamepad players: each screen a focus scope with its
// default button and its back action, wired once the screens are built (RunScreens.cpp,
// RunScreensDeath.cpp), by the names those give their controls.
//
//   screen            default           Escape / B
//   start prompt      the prompt        (none: Escape is the game's; arrows stay the runner's)
//   pause             Resume            Resume
//   save-me offer     Revive            No thanks (to the results)
//   results           Restart           Menu
//   windows           OK                OK
#include "content/run/RunSceneBuild.h"

#include "ads/AdsManager.h"
#include "platform/engine/Core.h"
#include "platform/engine/ui/Ui.h"
#include "run/GameManager.h"

#include <string_view>

namespace content {
namespace {

dv::ui::Button* ButtonBelow(dv::GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    for (auto* b : root->GetComponentsInChildren<dv::ui::Button>(true))
        if (b->gameObject()->name == name) return b;
    return nullptr;
}

dv::ui::FocusScope* Screen(dv::GameObject* root, dv::ui::Selectable* first, dv::ui::Button* back) {
    if (!root) return nullptr;
    auto* scope = root->AddComponent<dv::ui::FocusScope>();
    scope->defaultSelectable = first;
    scope->backButton = back;
    return scope;
}

dv::ui::FocusScope* Window(dv::GameObject* root) {
    dv::ui::Button* ok = ButtonBelow(root, "CloseButton");
    return Screen(root, ok, ok);
}

// The "Tap to run" pill answers Enter, Space and A; the pointer starts the run by a touch
// anywhere, as before, so the pill's picture still lets the pointer through.
void StartPrompt(GameManager& gm) {
    dv::GameObject* tap = gm.tapMessage.get();
    dv::Transform* pill = tap ? tap->transform()->Find("Prompt") : nullptr;
    if (!pill) return;
    auto* press = pill->gameObject()->AddComponent<dv::ui::Button>();
    press->targetGraphic = pill->gameObject()->GetComponent<dv::ui::Image>();
    press->colors.highlightedColor = press->colors.normalColor;
    press->onClick.AddListener(&gm, &GameManager::StartRun);
    dv::ui::FocusScope* scope = Screen(tap, press, nullptr);
    scope->takesDirections = false;
}

}  // namespace

void AddScreenFocus(RunSceneBuild& b) {
    GameManager& gm = *b.gm;
    StartPrompt(gm);

    dv::ui::Button* resume = ButtonBelow(gm.pauseScreen.get(), "ResumeButton");
    Screen(gm.pauseScreen.get(), resume, resume);

    dv::GameObject* death = gm.deathScreen.get();
    dv::GameObject* saveMe = gm.saveMeScreen ? gm.saveMeScreen->transform()->parent()->gameObject() : nullptr;
    Screen(saveMe, gm.reSpwanButton ? gm.reSpwanButton->GetComponent<dv::ui::Button>() : nullptr,
           ButtonBelow(saveMe, "SkipButton"));
    dv::Transform* results = death ? death->transform()->Find("ResultsPanel") : nullptr;
    if (results)
        Screen(results->gameObject(), ButtonBelow(results->gameObject(), "RestartButton"),
               ButtonBelow(results->gameObject(), "MenuButton"));
    Window(gm.notEnoughScreen.get());
    if (AdsManager* ads = dv::FindObjectOfType<AdsManager>()) Window(ads->errorWindowMenu.get());
}

}  // namespace content
