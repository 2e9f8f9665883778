#include "platform/engine/ui/internal/UiRoles.h"

#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/FocusScope.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/PointerHandler.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"

#include <typeinfo>
#include <vector>

namespace dv::ui::internal {
namespace {

struct RoleEntry {
    const std::type_info* type;
    uint8_t roles;
};

uint8_t Classify(const Component* c) {
    uint8_t r = 0;
    if (dynamic_cast<const RectTransform*>(c)) r |= ROLE_RECT;
    if (dynamic_cast<const Graphic*>(c)) r |= ROLE_GRAPHIC;
    if (dynamic_cast<const Selectable*>(c)) r |= ROLE_SELECTABLE;
    if (dynamic_cast<const RectMask*>(c)) r |= ROLE_MASK;
    if (dynamic_cast<const PointerHandler*>(c)) r |= ROLE_HANDLER;
    if (dynamic_cast<const Canvas*>(c)) r |= ROLE_CANVAS;
    if (dynamic_cast<const FocusScope*>(c)) r |= ROLE_SCOPE;
    return r;
}

}  // namespace

uint8_t RolesOf(const Component* c) {
    static std::vector<RoleEntry> cache;
    const std::type_info* type = &typeid(*c);
    // A handful of component types exist; the most recent ones are the likeliest.
    for (size_t i = cache.size(); i-- > 0;)
        if (cache[i].type == type) return cache[i].roles;
    const uint8_t roles = Classify(c);
    cache.push_back({type, roles});
    return roles;
}

}  // namespace dv::ui::internal
