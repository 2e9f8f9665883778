#pragma once
// Font: a TrueType face at any pixel size, with the metrics text layout needs and a glyph
// atlas the canvas draws from. Metrics work without a GL context; glyphs are rasterised into
// the atlas (coverage pages of ATLAS_SIZE squared, one byte a pixel, added as they fill) the
// first time they are drawn, which needs the GL context. Sizes are whole pixels from MIN_SIZE
// to MAX_SIZE; others are rounded and clamped. A character the face lacks draws as the face's
// "missing" box.
//
//   std::string err;
//   auto font = dv::Font::Open(dv::Font::DEFAULT_PATH, err);
//   float w = font->Advance(24, U'A');

#include "platform/render/PixelRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dv {

class Texture;

struct AtlasGlyph {
    const Texture* page = nullptr;
    PixelRect source;      // in the page, pixels
    float offsetX = 0.0f;  // ink box relative to the pen position on the baseline
    float offsetY = 0.0f;  // (negative: above the baseline)
    float width = 0.0f, height = 0.0f;
};

class Font {
public:
    static constexpr const char* DEFAULT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int MIN_SIZE = 4;
    static constexpr int MAX_SIZE = 256;
    static constexpr int ATLAS_SIZE = 512;

    [[nodiscard]] static std::unique_ptr<Font> Open(const std::string& path, std::string& outError);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    static int PixelSize(float size);
    float Ascent(float size);      // above the baseline, positive
    float Descent(float size);     // below the baseline, negative
    float LineHeight(float size);  // baseline to baseline
    float Advance(float size, char32_t codepoint);
    float Kerning(float size, char32_t left, char32_t right);

    // Null only when the glyph cannot be rasterised (or it has no ink, like a space).
    const AtlasGlyph* Glyph(float size, char32_t codepoint);
    size_t AtlasPageCount() const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace dv
