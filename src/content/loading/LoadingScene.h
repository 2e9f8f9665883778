#pragma once
// The loading screen: the game's name over a night sky, a bar that follows the background
// load of the next scene, and the window a failed load opens ("RetryButton"). Its run
// controller decides on creation whether this is the first launch, which the intro screen
// sends to the tutorial scene; otherwise it loads `scene`.
//
//   content::BuildLoadingScene({.scene = "Menu", .sceneTutorial = "Tutorial"});

#include <string>

namespace content {

struct LoadingSceneSettings {
    bool introLoading = true;
    std::string scene;
    std::string sceneTutorial;
};

void BuildLoadingScene(const LoadingSceneSettings& settings);

}  // namespace content
