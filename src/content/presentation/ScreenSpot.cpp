#include "content/presentation/ScreenSpot.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RectTransform.h"

namespace content {

void ScreenSpot::LateUpdate() {
    auto* rt = gameObject()->GetComponent<dv::ui::RectTransform>();
    if (!rt) return;
    const dv::GameObject* s = screen.get();
    const Spot& spot = s && s->activeInHierarchy() ? whenUp : otherwise;
    rt->anchorMin = rt->anchorMax = spot.anchor;
    rt->pivot = spot.pivot;
    rt->anchoredPosition = spot.position;
}

}  // namespace content
