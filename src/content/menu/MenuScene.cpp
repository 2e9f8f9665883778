#include "content/menu/MenuScene.h"

#include "content/menu/MenuSceneBuild.h"

namespace content {

void BuildMenuScene(const MenuContentSettings& settings) {
    MenuSceneBuild b(settings);
    // The run controller first: the menu's other objects read its records as they start.
    BuildMenuController(b);
    BuildMenuAudio(b);
    BuildStage(b);
    BuildMenuScreens(b);
}

}  // namespace content
