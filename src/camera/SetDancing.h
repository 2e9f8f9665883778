#pragma once
// SetDancing: keeps a character model playing idle gestures: every `animDuration` seconds it
// sets the animation trigger of a gesture drawn at random from `_playAnim` (the same one may
// come several times in a row). In the menu (`mainMenu`) the first gesture waits a second
// after the object is enabled; elsewhere it comes at once. Each enabling starts a new loop;
// deactivating the object ends it, and cancels a first gesture still waiting.
//
//   auto* dance = model->AddComponent<SetDancing>();
//   dance->mainMenu = true;

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dv {
class Animator;
}

class SetDancing : public dv::Component {
public:
    std::vector<std::string> _playAnim{"Win", "Wave", "Yes", "Dance"};
    int32_t animDuration = 5;  // seconds between gestures
    bool mainMenu = false;
    dv::Ref<dv::Animator> anim;
    int32_t i = 0;  // the gesture played last

    void OnEnable() override;
    void OnDisable() override;
    void StartAnimation();
    dv::Routine PlayAnimation();
};
