#pragma once
// LeaveState: moves a screen's animator on from a state the screen should never rest in
// while it is shown. The death screen opens in its machine's default state with "isPlaying"
// off, which no transition leaves towards the save-me look; shown, it belongs in the
// save-me state, from where "toGameOver" leads to the results.
//
//   auto* leave = deathScreen->AddComponent<content::LeaveState>();
//   leave->animator = deathAnim;
//   leave->from = "Death Screen idle";
//   leave->to = "Death Screen SaveMe";

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>

namespace dv { class Animator; }

namespace content {

class LeaveState : public dv::Component {
public:
    dv::Ref<dv::Animator> animator;
    std::string from;
    std::string to;

    void LateUpdate() override;
};

}  // namespace content
