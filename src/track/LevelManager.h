#pragma once
// LevelManager: the scene's track registry. It registers itself and remembers the main
// camera; the track itself is laid by the Areas on the treelines, so nothing reads these
// values yet.
//
//   dv::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
//   LevelManager::instance->currentSpawnZ;   // 0

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>

namespace dv {
class Transform;
}

class LevelManager : public dv::Component {
public:
    // The newest manager wins.
    static dv::Ref<LevelManager> instance;

    dv::Ref<dv::Transform> cameraContainer;
    std::int32_t currentSpawnZ = 0;

    void Awake() override;
};
