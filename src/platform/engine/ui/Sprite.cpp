#include "platform/engine/ui/Sprite.h"

namespace dv {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
    if (!texture) return nullptr;
    const SpriteRect whole{0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), whole, {0.0f, 0.0f});
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, SpriteRect rect, Vector2 pivot,
                                       SpriteBorder border) {
    if (!texture) return nullptr;
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // Written so that NaN fails every test.
    if (!(rect.width > 0.0f && rect.height > 0.0f && rect.x >= 0.0f && rect.y >= 0.0f && rect.x + rect.width <= w &&
          rect.y + rect.height <= h))
        return nullptr;
    std::shared_ptr<Sprite> s(new Sprite());
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->border_ = border;
    return s;
}

ui::Rect Sprite::UvRect() const {
    const float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace dv
