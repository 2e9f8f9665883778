#include "platform/engine/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace dv::ui {

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

Vector2 Image::NativeSize() const {
    if (!sprite) return {0.0f, 0.0f};
    return sprite->size();
}

}  // namespace dv::ui
