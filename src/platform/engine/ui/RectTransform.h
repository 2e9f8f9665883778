#pragma once
// RectTransform: the rectangle of a UI object inside its parent's rectangle. The anchors
// (anchorMin, anchorMax) are fractions of the parent's rectangle; with both equal the
// object keeps a fixed size (sizeDelta) at that point, with them apart it stretches and
// sizeDelta is what it has beyond the anchored box. anchoredPosition moves the pivot away
// from its place in the anchored box. Units are canvas units (reference pixels), turned into
// screen pixels by the canvas's scale and by the local scale (x, y) of every Transform on the
// way; rotation is not applied to UI rectangles.
//
// The parent is the object's Transform parent. An object in a UI tree with no RectTransform
// fills its parent; the root of a tree is the screen (the Canvas on it gives the scale).
//
//   auto* rt = dv::ui::RectTransform::Create("Score", canvasRoot);
//   rt->anchorMin = rt->anchorMax = {1, 1};     // top-right corner
//   rt->pivot = {1, 1};
//   rt->anchoredPosition = {-20, -20};
//   rt->sizeDelta = {300, 80};
//   dv::ui::Rect px = rt->WorldRect();         // screen pixels, lower-left origin

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/Rect.h"

#include <string>

namespace dv {
class Transform;
}

namespace dv::ui {

class RectTransform : public Component {
public:
    // A new active object under parent with a RectTransform on it.
    static RectTransform* Create(std::string name, Transform* parent = nullptr);
    // The object's RectTransform, added when it has none.
    static RectTransform* Of(GameObject* go);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // Both anchors at once, and stretching to fill the parent (a common set-up).
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    void StretchToParent() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        anchoredPosition = {0, 0};
        sizeDelta = {0, 0};
    }

    // The rectangle in screen pixels (lower-left origin), from the current values up the chain.
    Rect WorldRect() const;
    // The rectangle in this object's own canvas units, relative to its pivot.
    Rect rect() const;
    // Screen pixels per canvas unit for this object's contents (canvas scale times local scales).
    Vector2 PixelScale() const;
    // The same for what this object's values are measured in (its parent's contents).
    Vector2 ParentPixelScale() const;

    // One step of layout: this object's rectangle and content scale from its parent's.
    struct Placement {
        Rect rect;
        Vector2 scale{1.0f, 1.0f};
    };
    Placement PlaceIn(const Placement& parent) const;
};

// The placement of any object in a UI tree (with or without a RectTransform).
RectTransform::Placement PlacementOf(const Transform* t);

}  // namespace dv::ui
