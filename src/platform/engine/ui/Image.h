#pragma once
// ui::Image: a sprite (or, without one, a plain rectangle) in the colour `color`, stretched
// to its rectangle. A sprite with borders is drawn as a 9-slice panel; type Filled shows the
// left fillAmount of it (bars and timers). Hidden with SetEnabled(false) or by its object.
//
//   auto* icon = dv::ui::RectTransform::Create("Icon", panel)->gameObject()->AddComponent<dv::ui::Image>();
//   icon->sprite = dv::Sprite::Create(texture);
//   icon->color = {1, 1, 1, 0.8f};
//   icon->SetEnabled(false);

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Sprite.h"

#include <memory>

namespace dv::ui {

enum class ImageType : uint8_t { Simple, Sliced, Filled };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    // Filled only: the part shown, 0 ... 1, from the left edge.
    float fillAmount = 1.0f;
    // Simple only: keep the sprite's aspect ratio inside the rectangle, centred.
    bool preserveAspect = false;

    GraphicKind kind() const override { return GraphicKind::Image; }
    // The sprite's size in texture pixels (for "set native size"); zero without a sprite.
    Vector2 NativeSize() const;
};

}  // namespace dv::ui
