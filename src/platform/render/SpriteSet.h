#pragma once
// SpriteSet: numbered pictures cut from one texture, for the inline picture tag
// "<sprite=N>" in text (a coin or a key icon inside a label). Frames are rectangles in the
// texture's pixels; picture N is frames[N] (of frameTextures[N] when the set spans several textures).
//
//   dv::SpriteSet icons = dv::SpriteSet::Grid(iconTexture.get(), 4, 2);
//   style.sprites = &icons;
//   canvas.DrawText("x3 <sprite=1>", rect, style);

#include "platform/render/PixelRect.h"
#include "platform/render/Texture.h"

#include <vector>

namespace dv {

struct SpriteSet {
    const Texture* texture = nullptr;
    std::vector<PixelRect> frames{};
    // Pictures cut from several textures: frameTextures[N] is picture N's (null: `texture`).
    std::vector<const Texture*> frameTextures{};

    const Texture* TextureOf(int index) const {
        const auto i = static_cast<size_t>(index);
        return i < frameTextures.size() && frameTextures[i] ? frameTextures[i] : texture;
    }
    bool Has(int index) const {
        return index >= 0 && static_cast<size_t>(index) < frames.size() && TextureOf(index) != nullptr;
    }

    // Cells of a regular grid, row by row from the top-left.
    static SpriteSet Grid(const Texture* texture, int columns, int rows) {
        SpriteSet set{texture, {}};
        if (!texture || columns <= 0 || rows <= 0) return set;
        float w = static_cast<float>(texture->width()) / static_cast<float>(columns);
        float h = static_cast<float>(texture->height()) / static_cast<float>(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) set.frames.push_back({c * w, r * h, w, h});
        return set;
    }
};

}  // namespace dv
