#pragma once
// LevelLoggingBehaviour: reports each scene to analytics as a level: level start when its
// scene starts, level end with the same index and name when its scene ends.

#include "platform/engine/Component.h"

#include <string>

class LevelLoggingBehaviour : public dv::Component {
public:
    int _sceneIndex = 0;
    std::string _sceneName;

    void Start() override;
    void OnDestroy() override;

private:
    bool started_ = false;
};
