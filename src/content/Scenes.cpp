#include "content/Scenes.h"

#include "content/run/RunScene.h"
#include "platform/engine/SceneManager.h"

namespace content {

void RegisterScenes() {
    dv::SceneManager::Register(RUN_SCENE, RUN_SCENE_INDEX, [] { BuildRunScene(RunContentSettings{}); });
    dv::SceneManager::Register(TUTORIAL_SCENE, TUTORIAL_SCENE_INDEX, [] {
        RunContentSettings settings;
        settings.tutorialScene = true;
        BuildRunScene(settings);
    });
}

}  // namespace content
