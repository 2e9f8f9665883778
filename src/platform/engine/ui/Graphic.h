#pragma once
// ui::Graphic: the base of what a UI tree draws (Image, Text). A graphic is drawn and hit by
// the pointer while it is enabled and its object is active; raycastTarget = false lets the
// pointer through it (a decorative label over a button). The colour a drawer uses is
// DrawColor(): the graphic's own colour times the tint its widget sets for its state
// (normal, pressed, disabled).
//
//   auto* img = go->AddComponent<dv::ui::Image>();
//   img->color = {1, 1, 1, 0.5f};           // half transparent
//   img->raycastTarget = false;

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <cstdint>

namespace dv::ui {

class RectTransform;

enum class GraphicKind : uint8_t { Image, Text };

class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;
    // Set by the widget that uses this graphic as its target; white when none.
    Color tint;

    virtual GraphicKind kind() const = 0;
    Color DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
    // Null when the object has none (it then fills its parent).
    RectTransform* rectTransform() const;
};

}  // namespace dv::ui
