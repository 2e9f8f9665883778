#include "track/LevelManager.h"

#include "platform/engine/ClassStatics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

dv::Ref<LevelManager> LevelManager::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics levelManagerStatics([] { LevelManager::instance = nullptr; });
}  // namespace

void LevelManager::Awake() {
    instance = this;
    // In a scene build the camera may be made after this object and not be live yet, so
    // fall back to any active camera.
    dv::Camera* camera = dv::Camera::main();
    if (!camera) camera = dv::FindObjectOfType<dv::Camera>();
    cameraContainer = camera ? camera->transform() : nullptr;
    currentSpawnZ = 0;
}
