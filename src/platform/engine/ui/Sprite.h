#pragma once
// Sprite: a rectangle of a Texture2D with a pivot, what images and inline text pictures show.
// The rectangle is in texture pixels measured from the top-left corner (y downwards, as the
// texture's rows are stored); the pivot is normalised in the rectangle with (0, 0) its
// lower-left corner and (0.5, 0.5) its centre. Create(texture) makes the whole-texture sprite
// with its pivot at the lower-left corner, the sprite made for downloaded pictures.
//
//   auto sprite = dv::Sprite::Create(texture);                        // whole texture
//   auto coin = dv::Sprite::Create(atlas, {0, 0, 64, 64}, {0.5f, 0.5f});
//   dv::ui::Rect uv = coin->UvRect();   // x, y, width, height in 0 ... 1, v downwards

#include "platform/engine/Math.h"
#include "platform/engine/ui/Rect.h"
#include "platform/engine/ui/Texture2D.h"

#include <memory>

namespace dv {

// Texture pixels, from the top-left corner, y downwards.
struct SpriteRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

// 9-slice borders in texture pixels; zero means a plain stretched picture.
struct SpriteBorder {
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
};

class Sprite {
public:
    // The whole texture, pivot at the lower-left corner. Null for a null texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);
    // Null when the texture is null or the rectangle is empty or not inside the texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, SpriteRect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, SpriteBorder border = {});

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    SpriteRect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    SpriteBorder border() const { return border_; }
    Vector2 size() const { return {rect_.width, rect_.height}; }
    // The rectangle in texture coordinates 0 ... 1, v downwards from the top row.
    ui::Rect UvRect() const;

private:
    Sprite() = default;
    std::shared_ptr<Texture2D> texture_;
    SpriteRect rect_;
    Vector2 pivot_{0.0f};
    SpriteBorder border_;
};

}  // namespace dv
