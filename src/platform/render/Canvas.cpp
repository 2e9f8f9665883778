#include "platform/render/Canvas.h"

#include "platform/render/Font.h"
#include "platform/render/SpriteSet.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace dv {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

}  // namespace

void Canvas::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    clips_.clear();
}

void Canvas::AddQuad(const PixelRect& rect, const PixelRect& uv, uint32_t texture, Color color) {
    if (rect.Empty() || color.a <= 0.0f) return;
    bool clipped = !clips_.empty();
    PixelRect clip = clipped ? clips_.back() : PixelRect{};
    if (clipped && rect.Intersect(clip).Empty()) return;
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().clipped != clipped ||
        (clipped && !(batches_.back().clip == clip))) {
        batches_.push_back({texture, clip, clipped, static_cast<uint32_t>(indices_.size()), 0});
    }
    uint8_t r = ToByte(color.r), g = ToByte(color.g), b = ToByte(color.b), a = ToByte(color.a);
    uint32_t base = static_cast<uint32_t>(vertices_.size());
    vertices_.push_back({rect.x, rect.y, uv.x, uv.y, r, g, b, a});
    vertices_.push_back({rect.Right(), rect.y, uv.Right(), uv.y, r, g, b, a});
    vertices_.push_back({rect.Right(), rect.Bottom(), uv.Right(), uv.Bottom(), r, g, b, a});
    vertices_.push_back({rect.x, rect.Bottom(), uv.x, uv.Bottom(), r, g, b, a});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches_.back().indexCount += 6;
}

void Canvas::FillRect(const PixelRect& rect, Color color) { AddQuad(rect, {0, 0, 1, 1}, 0, color); }

void Canvas::DrawImage(const PixelRect& rect, const Texture* texture, Color tint, const PixelRect& uv) {
    AddQuad(rect, uv, texture ? texture->id() : 0, tint);
}

void Canvas::DrawNineSlice(const PixelRect& rect, const Texture* texture, NineSliceBorder border, Color tint,
                           float borderScale) {
    if (!texture) {
        FillRect(rect, tint);
        return;
    }
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    border.left = Mathf::Clamp(border.left, 0.0f, tw);
    border.right = Mathf::Clamp(border.right, 0.0f, tw - border.left);
    border.top = Mathf::Clamp(border.top, 0.0f, th);
    border.bottom = Mathf::Clamp(border.bottom, 0.0f, th - border.top);
    float scale = std::max(borderScale, 0.0f);
    float left = border.left * scale, right = border.right * scale;
    float top = border.top * scale, bottom = border.bottom * scale;
    if (left + right > rect.width && left + right > 0.0f) {
        float f = rect.width / (left + right);
        left *= f;
        right *= f;
    }
    if (top + bottom > rect.height && top + bottom > 0.0f) {
        float f = rect.height / (top + bottom);
        top *= f;
        bottom *= f;
    }
    const float xs[4] = {rect.x, rect.x + left, rect.Right() - right, rect.Right()};
    const float ys[4] = {rect.y, rect.y + top, rect.Bottom() - bottom, rect.Bottom()};
    const float us[4] = {0.0f, border.left / tw, 1.0f - border.right / tw, 1.0f};
    const float vs[4] = {0.0f, border.top / th, 1.0f - border.bottom / th, 1.0f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            AddQuad({xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]},
                    {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]}, texture->id(), tint);
}

TextLayoutResult Canvas::DrawText(std::string_view text, const PixelRect& rect, const TextStyle& style) {
    TextLayoutResult layout = TextLayout::Layout(text, style, rect);
    if (!style.font) return layout;
    // Whole pixels keep glyphs crisp: the atlas holds them pixel for pixel.
    for (const PlacedItem& item : layout.items) {
        float penX = std::round(rect.x + item.x);
        float baseline = std::round(rect.y + item.baseline);
        if (item.token.IsSprite()) {
            const SpriteSet& set = *style.sprites;
            const PixelRect& frame = set.frames[static_cast<size_t>(item.token.sprite)];
            const Texture* texture = set.TextureOf(item.token.sprite);
            float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
            PixelRect uv{frame.x / tw, frame.y / th, frame.width / tw, frame.height / th};
            Color tint{1.0f, 1.0f, 1.0f, style.color.a};
            AddQuad({penX, baseline - layout.ascent, item.width, layout.ascent - layout.descent}, uv, texture->id(),
                    tint);
            continue;
        }
        const AtlasGlyph* glyph = style.font->Glyph(style.size, item.token.codepoint);
        if (!glyph) continue;
        float pw = static_cast<float>(glyph->page->width()), ph = static_cast<float>(glyph->page->height());
        PixelRect uv{glyph->source.x / pw, glyph->source.y / ph, glyph->source.width / pw, glyph->source.height / ph};
        AddQuad({penX + glyph->offsetX, baseline + glyph->offsetY, glyph->width, glyph->height}, uv, glyph->page->id(),
                style.color);
    }
    return layout;
}

void Canvas::PushClip(const PixelRect& rect) {
    clips_.push_back(clips_.empty() ? rect : clips_.back().Intersect(rect));
}

void Canvas::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

}  // namespace dv
