#pragma once
// PauseKeys: Escape, P or the gamepad's Start pause a moving run and resume a paused one,
// as the pause button does. During the death flow and before the first touch they do nothing,
// like the button, which is hidden then. Lives on an object that survives scene loads.

#include "platform/engine/Component.h"

namespace app {

class PauseKeys : public dv::Component {
public:
    void Update() override;
};

// The window lost focus: a moving run pauses (a paused or stopped one is left alone).
void PauseOnFocusLoss();

}  // namespace app
