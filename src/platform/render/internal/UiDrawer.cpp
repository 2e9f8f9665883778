#include "platform/render/internal/UiDrawer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/Font.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace dv {

namespace {

PixelRect ToPixels(const ui::Rect& r, float screenHeight) {
    const ui::Rect f = r.FlippedY(screenHeight);
    return {f.x, f.y, f.width, f.height};
}

PixelRect UvOf(const Sprite& sprite) {
    const ui::Rect uv = sprite.UvRect();
    return {uv.x, uv.y, uv.width, uv.height};
}

TextAlignH AlignH(ui::TextAlignment a) {
    const int h = ui::HorizontalOf(a);
    return h == 0 ? TextAlignH::Left : h == 1 ? TextAlignH::Center : TextAlignH::Right;
}

TextAlignV AlignV(ui::TextAlignment a) {
    const int v = ui::VerticalOf(a);
    return v == 0 ? TextAlignV::Top : v == 1 ? TextAlignV::Middle : TextAlignV::Bottom;
}

// Bytes of the first `count` code points of UTF-8 text.
size_t PrefixBytes(std::string_view text, int count) {
    size_t i = 0;
    for (int n = 0; n < count && i < text.size(); ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

constexpr uint64_t SWEEP_INTERVAL = 120;

}  // namespace

UiDrawer::UiDrawer() = default;
UiDrawer::~UiDrawer() = default;

const Texture* UiDrawer::Upload(const std::shared_ptr<Texture2D>& texture) {
    if (!texture) return nullptr;
    CachedTexture& cached = textures_[texture->id()];
    if (cached.gpu && cached.revision == texture->revision()) return cached.gpu.get();
    Bitmap pixels(texture->width(), texture->height());
    const std::vector<uint8_t>& src = texture->pixels();
    if (src.size() == pixels.byteSize()) std::memcpy(pixels.data(), src.data(), src.size());
    if (cached.gpu && cached.gpu->width() == pixels.width() && cached.gpu->height() == pixels.height())
        cached.gpu->Write(0, 0, pixels);
    else
        cached.gpu = Texture::FromImage(pixels);
    cached.source = texture;
    cached.revision = texture->revision();
    return cached.gpu.get();
}

void UiDrawer::ReleaseGone() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired())
            it = textures_.erase(it);
        else
            ++it;
    }
    for (auto it = inks_.begin(); it != inks_.end();) {
        if (!textures_.count(it->first.texture))
            it = inks_.erase(it);
        else
            ++it;
    }
}

size_t UiDrawer::InkKeyHash::operator()(const InkKey& k) const {
    size_t h = std::hash<uint64_t>()(k.texture);
    for (float f : {k.x, k.y, k.width, k.height}) h = h * 1000003u ^ std::hash<float>()(f);
    return h;
}

const UiDrawer::Ink& UiDrawer::InkOf(const Sprite& sprite) {
    const Texture2D& texture = *sprite.texture();
    const SpriteRect r = sprite.rect();
    Ink& ink = inks_[{texture.id(), r.x, r.y, r.width, r.height}];
    if (ink.revision == texture.revision() && ink.revision != 0) return ink;
    ink = Ink{};
    ink.revision = texture.revision();
    const std::vector<uint8_t>& pixels = texture.pixels();
    const int tw = texture.width(), th = texture.height();
    if (r.width <= 0.0f || r.height <= 0.0f || pixels.size() != size_t(tw) * size_t(th) * 4) return ink;
    const int x0 = std::max(0, int(std::floor(r.x))), y0 = std::max(0, int(std::floor(r.y)));
    const int x1 = std::min(tw, int(std::ceil(r.x + r.width))), y1 = std::min(th, int(std::ceil(r.y + r.height)));
    int left = x1, top = y1, right = x0 - 1, bottom = y0 - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pixels[(size_t(y) * size_t(tw) + size_t(x)) * 4 + 3] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left) {
        ink.empty = true;
        return ink;
    }
    // A texel of margin: bilinear filtering reaches one texel out from where it samples.
    auto fraction = [](float edge, float start, float size) { return std::clamp((edge - start) / size, 0.0f, 1.0f); };
    ink.left = fraction(float(left - 1), r.x, r.width);
    ink.right = fraction(float(right + 2), r.x, r.width);
    ink.top = fraction(float(top - 1), r.y, r.height);
    ink.bottom = fraction(float(bottom + 2), r.y, r.height);
    return ink;
}

void UiDrawer::DrawImage(Canvas& canvas, const ui::Image& image, const ui::DrawItem& item, const PixelRect& rect) {
    const Color color = image.DrawColor();
    if (color.a <= 0.0f) return;
    const Sprite* sprite = image.sprite.get();
    const Texture* texture = sprite ? Upload(sprite->texture()) : nullptr;
    if (!texture) {
        // No picture: a plain rectangle (a filled bar still shows only its part).
        PixelRect r = rect;
        if (image.type == ui::ImageType::Filled) r.width *= Mathf::Clamp01(image.fillAmount);
        canvas.FillRect(r, color);
        return;
    }
    PixelRect uv = UvOf(*sprite);
    if (image.type == ui::ImageType::Filled) {
        const float f = Mathf::Clamp01(image.fillAmount);
        canvas.DrawImage({rect.x, rect.y, rect.width * f, rect.height}, texture, color,
                         {uv.x, uv.y, uv.width * f, uv.height});
        return;
    }
    const SpriteBorder b = sprite->border();
    const bool sliced = b.left > 0.0f || b.right > 0.0f || b.top > 0.0f || b.bottom > 0.0f;
    if (!sliced) {
        PixelRect r = rect;
        const Vector2 size = sprite->size();
        if (image.preserveAspect && size.x > 0.0f && size.y > 0.0f && rect.width > 0.0f && rect.height > 0.0f) {
            const float s = std::min(rect.width / size.x, rect.height / size.y);
            r = {rect.x + (rect.width - size.x * s) * 0.5f, rect.y + (rect.height - size.y * s) * 0.5f, size.x * s,
                 size.y * s};
        }
        const Ink& ink = InkOf(*sprite);
        if (ink.empty) return;
        r = {r.x + r.width * ink.left, r.y + r.height * ink.top, r.width * (ink.right - ink.left),
             r.height * (ink.bottom - ink.top)};
        uv = {uv.x + uv.width * ink.left, uv.y + uv.height * ink.top, uv.width * (ink.right - ink.left),
              uv.height * (ink.bottom - ink.top)};
        canvas.DrawImage(r, texture, color, uv);
        return;
    }
    // A 9-slice of a sprite that may be one cell of an atlas: corners keep their size (border
    // texture pixels are canvas units), edges stretch one way, the centre both.
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    float left = b.left * item.scale.x, right = b.right * item.scale.x;
    float top = b.top * item.scale.y, bottom = b.bottom * item.scale.y;
    if (left + right > rect.width && left + right > 0.0f) {
        const float f = rect.width / (left + right);
        left *= f;
        right *= f;
    }
    if (top + bottom > rect.height && top + bottom > 0.0f) {
        const float f = rect.height / (top + bottom);
        top *= f;
        bottom *= f;
    }
    const float xs[4] = {rect.x, rect.x + left, rect.Right() - right, rect.Right()};
    const float ys[4] = {rect.y, rect.y + top, rect.Bottom() - bottom, rect.Bottom()};
    const float us[4] = {uv.x, uv.x + b.left / tw, uv.Right() - b.right / tw, uv.Right()};
    const float vs[4] = {uv.y, uv.y + b.top / th, uv.Bottom() - b.bottom / th, uv.Bottom()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            canvas.DrawImage({xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]}, texture, color,
                             {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]});
}

void UiDrawer::DrawText(Canvas& canvas, const ui::Text& text, const ui::DrawItem& item, const PixelRect& rect) {
    Font* face = font_;
    if (!text.font.empty()) {
        auto it = namedFonts_.find(text.font);
        if (it != namedFonts_.end() && it->second) face = it->second;
    }
    if (!face || text.DrawColor().a <= 0.0f) return;
    TextStyle style{.font = face,
                    .size = text.fontSize * item.scale.y,
                    .color = text.DrawColor(),
                    .alignH = AlignH(text.alignment),
                    .alignV = AlignV(text.alignment),
                    .wrap = text.wordWrap,
                    .pictureTags = text.richText};
    if (text.richText && text.pictureSet) {
        pictures_.texture = nullptr;
        pictures_.frames.clear();
        pictures_.frameTextures.clear();
        for (const auto& sprite : text.pictureSet->pictures) {
            const Texture* t = sprite ? Upload(sprite->texture()) : nullptr;
            const SpriteRect r = sprite ? sprite->rect() : SpriteRect{};
            // A missing picture keeps its number but has no texture, so it shows nothing.
            pictures_.frames.push_back({r.x, r.y, t ? r.width : 0.0f, t ? r.height : 0.0f});
            pictures_.frameTextures.push_back(t);
        }
        style.sprites = &pictures_;
    }
    const TextLayoutResult layout = canvas.DrawText(text.text(), rect, style);

    // The caret of a focused field that shows this label.
    for (const ui::InputField* field : caretFields_) {
        if (field->textComponent.get() != &text) continue;
        const std::string shown = field->shownText();
        const std::string_view before(shown.data(), PrefixBytes(shown, field->caretPosition()));
        const float x = rect.x + layout.offset.x + TextLayout::Measure(before, style).x;
        const float height = face->Ascent(style.size) - face->Descent(style.size);
        const float y = layout.lineCount > 0 ? rect.y + layout.offset.y : rect.y + (rect.height - height) * 0.5f;
        canvas.FillRect({std::round(x), y, std::max(1.0f, std::round(item.scale.y * 2.0f)), height}, style.color);
    }
}

void UiDrawer::Draw(Canvas& canvas, int /*width*/, int height) {
    ++frame_;
    const float screenHeight = static_cast<float>(height);
    caretFields_.clear();
    for (ui::InputField* field : Engine::Current().FindObjectsOfType<ui::InputField>())
        if (field->isFocused() && field->caretVisible()) caretFields_.push_back(field);
    const std::vector<ui::DrawItem>& list = ui::Canvas::BuildDrawList();
    const double now = Engine::Current().unscaledTime();
    // The ring goes just before the focused selectable: behind it, under whatever comes later.
    const long ringAt = focusRing_.Prepare(now, screenHeight);
    for (size_t i = 0; i < list.size(); ++i) {
        const ui::DrawItem& item = list[i];
        if (static_cast<long>(i) == ringAt) focusRing_.Draw(canvas, now);
        if (!item.graphic) continue;
        const PixelRect rect = ToPixels(item.rect, screenHeight);
        if (item.clipped) canvas.PushClip(ToPixels(item.clip, screenHeight));
        if (item.graphic->kind() == ui::GraphicKind::Image)
            DrawImage(canvas, static_cast<const ui::Image&>(*item.graphic), item, rect);
        else
            DrawText(canvas, static_cast<const ui::Text&>(*item.graphic), item, rect);
        if (item.clipped) canvas.PopClip();
    }
    if (ringAt == static_cast<long>(list.size())) focusRing_.Draw(canvas, now);
    if (frame_ % SWEEP_INTERVAL == 0) ReleaseGone();
}

}  // namespace dv
