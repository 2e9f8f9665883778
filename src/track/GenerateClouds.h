#pragma once
// GenerateClouds: keeps a chain of cloud images drifting across the interface layer it sits
// on. Each cloud waits a whole number of seconds (0 to 4), then a random template is placed at
// the layer's left edge at a random height and given a random drift speed. One chain runs per
// generator: starting it again replaces the running one.
//
//   auto* gen = skyLayer->AddComponent<GenerateClouds>();
//   gen->clouds = {cloudA, cloudB};   // templates carrying moveCloud

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Routine.h"

#include <vector>

class GenerateClouds : public dv::Component {
public:
    std::vector<dv::Prefab> clouds;

    void OnEnable() override { StartCreateCloud(1); }
    void Start() override { StartCreateCloud(1); }

    dv::Routine CreateCloud(int t);

private:
    void StartCreateCloud(int t);
};
