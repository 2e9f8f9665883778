#include "content/ui/ListStack.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/RectTransform.h"

namespace content::ui {

void ListStack::LateUpdate() {
    if (transform()->childCount() != laidOut_) Relayout();
}

void ListStack::Relayout() {
    dv::ui::RectTransform* content = dv::ui::RectTransform::Of(gameObject());
    float y = padding;
    int shown = 0;
    for (dv::Transform* child : transform()->children()) {
        if (!child->gameObject()->activeSelf()) continue;
        dv::ui::RectTransform* row = dv::ui::RectTransform::Of(child->gameObject());
        // Rows hang from the top and keep the content's width.
        row->anchorMin = {0.0f, 1.0f};
        row->anchorMax = {1.0f, 1.0f};
        row->pivot = {0.5f, 1.0f};
        row->anchoredPosition = {0.0f, -y};
        row->sizeDelta.x = 0.0f;
        y += row->sizeDelta.y + spacing;
        ++shown;
    }
    content->sizeDelta.y = shown ? y - spacing + padding : 0.0f;
    laidOut_ = transform()->childCount();
}

}  // namespace content::ui
