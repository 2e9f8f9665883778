#pragma once
// TextLayout: places the characters and inline pictures of a label inside its rectangle:
// UTF-8 decoding, the picture tag "<sprite=N>", kerning, line breaks at "\n", word
// wrapping at the rectangle's width, and left/centre/right and top/middle/bottom alignment.
// Measuring uses the same code, so a measured label always fits the size it reports.
//
// An inline picture is as tall as the font's line box (ascent to descent) and keeps its
// aspect ratio. A tag that is not exactly "<sprite=" digits ">" is ordinary text; a picture
// number the set does not have takes no room and draws nothing.
//
//   dv::TextStyle style{.font = font.get(), .size = 32, .alignH = dv::TextAlignH::Center};
//   dv::Vector2 size = dv::TextLayout::Measure("Score <sprite=0>", style);

#include "platform/engine/Math.h"
#include "platform/render/PixelRect.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

class Font;
struct SpriteSet;

enum class TextAlignH : uint8_t { Left, Center, Right };
enum class TextAlignV : uint8_t { Top, Middle, Bottom };

struct TextStyle {
    Font* font = nullptr;
    float size = 24.0f;
    Color color;
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    bool wrap = true;
    float lineSpacing = 1.0f;  // times the font's line height
    const SpriteSet* sprites = nullptr;
    // Off: "<sprite=N>" is shown as typed (what players type into a field stays text).
    bool pictureTags = true;
};

// One piece of text after parsing: a character or a picture.
struct TextToken {
    char32_t codepoint = 0;
    int sprite = -1;  // >= 0 for a picture tag
    bool IsSprite() const { return sprite >= 0; }
    friend bool operator==(const TextToken&, const TextToken&) = default;
};

struct PlacedItem {
    TextToken token;
    float x = 0.0f;  // pen position, relative to the rectangle's top-left
    float baseline = 0.0f;
    float width = 0.0f;  // advance (for a picture: its drawn width)
    int line = 0;
};

struct TextLayoutResult {
    std::vector<PlacedItem> items;  // spaces and line breaks are not listed
    Vector2 size{0.0f};             // the text block's width and height
    Vector2 offset{0.0f};           // the block's top-left inside the rectangle
    int lineCount = 0;
    float ascent = 0.0f, descent = 0.0f;
};

class TextLayout {
public:
    static constexpr float NO_WRAP = std::numeric_limits<float>::infinity();

    // Invalid UTF-8 becomes U+FFFD, one per bad byte. Without pictureTags a tag is plain text.
    static std::vector<TextToken> Parse(std::string_view text, bool pictureTags = true);
    static TextLayoutResult Layout(std::string_view text, const TextStyle& style, const PixelRect& rect);
    // Size of the text laid out with at most maxWidth per line.
    static Vector2 Measure(std::string_view text, const TextStyle& style, float maxWidth = NO_WRAP);
};

}  // namespace dv
