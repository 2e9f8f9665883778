#include "platform/engine/ui/RectTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Canvas.h"

#include <vector>

namespace dv::ui {
namespace {

RectTransform::Placement ScreenPlacement() {
    return {{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, {1.0f, 1.0f}};
}

RectTransform::Placement CanvasPlacement(const Canvas& c) {
    const float s = c.scaleFactor();
    return {c.WorldRect(), {s, s}};
}

}  // namespace

RectTransform* RectTransform::Create(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Of(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

RectTransform::Placement RectTransform::PlaceIn(const Placement& parent) const {
    const Vector2 pmin = parent.rect.min(), psize = parent.rect.size();
    const Vector2 aMin = pmin + psize * anchorMin;
    const Vector2 box = psize * (anchorMax - anchorMin);
    const Vector2 k = parent.scale;
    const Vector3 ls = transform()->localScale();
    const Vector2 s{ls.x, ls.y};
    const Vector2 size = (box + sizeDelta * k) * s;
    const Vector2 pivotAt = aMin + box * pivot + anchoredPosition * k;
    Rect r{pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
    // A mirrored (negative) scale still covers a proper rectangle.
    if (r.width < 0.0f) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0.0f) {
        r.y += r.height;
        r.height = -r.height;
    }
    return {r, k * s};
}

RectTransform::Placement PlacementOf(const Transform* t) {
    // The chain from the tree's root (or its top canvas) down to t.
    std::vector<const Transform*> chain;
    const Canvas* top = nullptr;
    size_t topIndex = 0;
    for (const Transform* p = t; p; p = p->parent()) {
        chain.push_back(p);
        if (auto* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) {
            top = c;
            topIndex = chain.size() - 1;
        }
    }
    RectTransform::Placement place;
    size_t start;
    if (top) {
        place = CanvasPlacement(*top);
        if (topIndex == 0) return place;
        start = topIndex - 1;
    } else {
        place = ScreenPlacement();
        start = chain.size() - 1;
    }
    for (size_t i = start + 1; i-- > 0;) {
        if (auto* rt = chain[i]->gameObject()->GetComponent<RectTransform>()) place = rt->PlaceIn(place);
    }
    return place;
}

Rect RectTransform::WorldRect() const { return PlacementOf(transform()).rect; }

Vector2 RectTransform::PixelScale() const { return PlacementOf(transform()).scale; }

Vector2 RectTransform::ParentPixelScale() const {
    if (const Transform* p = transform()->parent()) return PlacementOf(p).scale;
    return ScreenPlacement().scale;
}

Rect RectTransform::rect() const {
    const Placement p = PlacementOf(transform());
    const float w = p.scale.x != 0.0f ? p.rect.width / p.scale.x : 0.0f;
    const float h = p.scale.y != 0.0f ? p.rect.height / p.scale.y : 0.0f;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

}  // namespace dv::ui
