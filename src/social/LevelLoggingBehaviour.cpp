#include "social/LevelLoggingBehaviour.h"

#include "platform/engine/SceneManager.h"
#include "social/AnalyticsEvents.h"

void LevelLoggingBehaviour::Start() {
    const dv::ActiveScene scene = dv::SceneManager::GetActiveScene();
    _sceneIndex = scene.buildIndex;
    _sceneName = scene.name;
    started_ = true;
    AnalyticsEvents::LevelStart(_sceneIndex, _sceneName);
}

void LevelLoggingBehaviour::OnDestroy() {
    // A level that never started has nothing to end.
    if (started_) AnalyticsEvents::LevelEnd(_sceneIndex, _sceneName);
}
