#include "platform/render/TextLayout.h"

#include "platform/render/Font.h"
#include "platform/render/SpriteSet.h"

#include <algorithm>
#include <cmath>

namespace dv {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input yields U+FFFD and
// consumes one byte, so the rest of the text still decodes.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = 0;
    char32_t cp = 0, minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return REPLACEMENT;
    }
    if (i + static_cast<size_t>(length) > text.size()) {
        ++i;
        return REPLACEMENT;
    }
    for (int k = 1; k < length; ++k) {
        uint8_t b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return REPLACEMENT;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return REPLACEMENT;
    }
    i += static_cast<size_t>(length);
    return cp;
}

// "<sprite=" 1 to 6 digits ">" at text[i]; returns the tag's length, 0 if there is none.
size_t MatchSpriteTag(std::string_view text, size_t i, int& outIndex) {
    constexpr std::string_view OPEN = "<sprite=";
    if (text.substr(i, OPEN.size()) != OPEN) return 0;
    size_t k = i + OPEN.size();
    int value = 0, digits = 0;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9' && digits < 7) {
        value = value * 10 + (text[k] - '0');
        ++k;
        ++digits;
    }
    if (digits == 0 || digits > 6 || k >= text.size() || text[k] != '>') return 0;
    outIndex = value;
    return k + 1 - i;
}

bool IsSpace(const TextToken& t) { return !t.IsSprite() && (t.codepoint == U' ' || t.codepoint == U'\t'); }

struct WorkItem {
    TextToken token;
    float x;
    float width;
};

struct WorkLine {
    std::vector<WorkItem> items;
    float Width() const {
        float w = 0.0f;
        for (const WorkItem& it : items)
            if (!IsSpace(it.token)) w = std::max(w, it.x + it.width);
        return w;
    }
};

}  // namespace

std::vector<TextToken> TextLayout::Parse(std::string_view text, bool pictureTags) {
    std::vector<TextToken> tokens;
    size_t i = 0;
    while (i < text.size()) {
        int sprite = -1;
        if (pictureTags && text[i] == '<') {
            if (size_t length = MatchSpriteTag(text, i, sprite)) {
                tokens.push_back({0, sprite});
                i += length;
                continue;
            }
        }
        tokens.push_back({DecodeUtf8(text, i), -1});
    }
    return tokens;
}

TextLayoutResult TextLayout::Layout(std::string_view text, const TextStyle& style, const PixelRect& rect) {
    TextLayoutResult result;
    if (!style.font || text.empty()) return result;
    Font& font = *style.font;
    const float ascent = font.Ascent(style.size);
    const float descent = font.Descent(style.size);
    const float lineHeight = font.LineHeight(style.size) * std::max(style.lineSpacing, 0.0f);
    const float maxWidth = style.wrap && rect.width > 0.0f ? rect.width : NO_WRAP;
    result.ascent = ascent;
    result.descent = descent;

    std::vector<WorkLine> lines(1);
    float pen = 0.0f;
    char32_t previous = 0;
    for (const TextToken& token : Parse(text, style.pictureTags)) {
        if (!token.IsSprite() && token.codepoint == U'\n') {
            lines.emplace_back();
            pen = 0.0f;
            previous = 0;
            continue;
        }
        if (!token.IsSprite() && token.codepoint == U'\r') continue;
        float advance = 0.0f;
        if (token.IsSprite()) {
            if (!style.sprites || !style.sprites->Has(token.sprite)) continue;
            const PixelRect& frame = style.sprites->frames[static_cast<size_t>(token.sprite)];
            float height = ascent - descent;
            advance = frame.height > 0.0f ? height * frame.width / frame.height : 0.0f;
            previous = 0;
        } else {
            char32_t cp = token.codepoint == U'\t' ? U' ' : token.codepoint;
            if (previous) pen += font.Kerning(style.size, previous, cp);
            advance = font.Advance(style.size, cp);
            previous = cp;
        }
        WorkLine* line = &lines.back();
        if (pen + advance > maxWidth && !IsSpace(token) && !line->items.empty()) {
            // Break after the last space of the line, or before this item when a single
            // word is wider than the rectangle.
            auto lastSpace = std::find_if(line->items.rbegin(), line->items.rend(),
                                          [](const WorkItem& w) { return IsSpace(w.token); });
            WorkLine next;
            if (lastSpace != line->items.rend()) {
                auto firstMoved = lastSpace.base();
                float shift = firstMoved != line->items.end() ? firstMoved->x : pen;
                for (auto it = firstMoved; it != line->items.end(); ++it)
                    next.items.push_back({it->token, it->x - shift, it->width});
                line->items.erase(firstMoved, line->items.end());
                pen -= shift;
            } else {
                pen = 0.0f;
            }
            lines.push_back(std::move(next));
            line = &lines.back();
        }
        line->items.push_back({token, pen, advance});
        pen += advance;
    }

    result.lineCount = static_cast<int>(lines.size());
    float blockWidth = 0.0f;
    for (const WorkLine& line : lines) blockWidth = std::max(blockWidth, line.Width());
    float blockHeight = static_cast<float>(lines.size() - 1) * lineHeight + (ascent - descent);
    result.size = {blockWidth, blockHeight};
    float top = 0.0f;
    if (style.alignV == TextAlignV::Middle) top = (rect.height - blockHeight) * 0.5f;
    if (style.alignV == TextAlignV::Bottom) top = rect.height - blockHeight;
    float blockLeft = NO_WRAP;
    for (size_t l = 0; l < lines.size(); ++l) {
        float width = lines[l].Width();
        float left = 0.0f;
        float boxWidth = std::isfinite(rect.width) ? rect.width : 0.0f;
        if (style.alignH == TextAlignH::Center) left = (boxWidth - width) * 0.5f;
        if (style.alignH == TextAlignH::Right) left = boxWidth - width;
        blockLeft = std::min(blockLeft, left);
        float baseline = top + ascent + static_cast<float>(l) * lineHeight;
        for (const WorkItem& item : lines[l].items) {
            if (IsSpace(item.token)) continue;
            result.items.push_back({item.token, left + item.x, baseline, item.width, static_cast<int>(l)});
        }
    }
    result.offset = {std::isfinite(blockLeft) ? blockLeft : 0.0f, top};
    return result;
}

Vector2 TextLayout::Measure(std::string_view text, const TextStyle& style, float maxWidth) {
    TextStyle measured = style;
    measured.alignH = TextAlignH::Left;
    measured.alignV = TextAlignV::Top;
    measured.wrap = std::isfinite(maxWidth);
    return Layout(text, measured, {0.0f, 0.0f, std::isfinite(maxWidth) ? maxWidth : 0.0f, 0.0f}).size;
}

}  // namespace dv
