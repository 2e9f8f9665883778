#include "track/moveCloud.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/RectTransform.h"

void moveCloud::Update() {
    // A cloud is an interface picture: its place in the layer is its anchored position (the
    // layout does not read the Transform's own position).
    dv::ui::RectTransform* rt = dv::ui::RectTransform::Of(gameObject());
    const dv::Vector2 p = rt->anchoredPosition;
    rt->anchoredPosition = dv::Mathf::Lerp(p, dv::Vector2(800.0f, p.y), dv::Time::deltaTime() * speed);
    if (rt->anchoredPosition.x >= 600.0f) dv::Destroy(gameObject());
}
