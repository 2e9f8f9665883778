#pragma once
// What a component is to the UI, found once per component type: walking a screen of widgets
// every frame with dynamic_cast costs most of the frame (string compares inside the runtime).

#include "platform/engine/Component.h"

#include <cstdint>

namespace dv::ui::internal {

enum UiRole : uint8_t {
    ROLE_RECT = 1 << 0,
    ROLE_GRAPHIC = 1 << 1,
    ROLE_SELECTABLE = 1 << 2,
    ROLE_MASK = 1 << 3,
    ROLE_HANDLER = 1 << 4,
    ROLE_CANVAS = 1 << 5,
    ROLE_SCOPE = 1 << 6,
};

// Main thread only, like the rest of the engine.
uint8_t RolesOf(const Component* c);

}  // namespace dv::ui::internal
