#include "platform/render/Font.h"

#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace dv {

struct Font::Impl {
    // The face's vertical measures at one pixel size.
    struct SizeMetrics {
        float ascent = 0, descent = 0, lineHeight = 0;
    };

    std::string path;
    // One face, set to whichever size was last asked of it: a face a size would keep its own
    // outlines, shaping tables and glyph cache for each of the dozen sizes the screens use.
    // Everything measured is cached here, so the size changes only when something is new.
    TTF_Font* face = nullptr;
    int faceSize = 0;
    std::unordered_map<int, SizeMetrics> metrics;
    std::unordered_map<uint64_t, float> advances;
    std::unordered_map<uint64_t, float> kerning;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs;
    std::unordered_map<uint64_t, bool> inkless;
    std::vector<std::unique_ptr<Texture>> pages;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;

    ~Impl() {
        if (face) TTF_CloseFont(face);
        face = nullptr;
        TTF_Quit();
    }

    TTF_Font* Face(int size) {
        if (face && faceSize != size) {
            if (TTF_SetFontSize(face, size) != 0) return nullptr;
            faceSize = size;
        }
        return face;
    }

    const SizeMetrics& Metrics(int size) {
        auto found = metrics.find(size);
        if (found != metrics.end()) return found->second;
        SizeMetrics m;
        if (TTF_Font* f = Face(size)) {
            m.ascent = static_cast<float>(TTF_FontAscent(f));
            m.descent = static_cast<float>(TTF_FontDescent(f));
            m.lineHeight = static_cast<float>(TTF_FontLineSkip(f));
        }
        return metrics.emplace(size, m).first->second;
    }

    // Sizes fit in 11 bits (MAX_SIZE), code points in 21.
    static uint64_t PairKey(int size, char32_t left, char32_t right) {
        return (static_cast<uint64_t>(size) << 42) | (static_cast<uint64_t>(left & 0x1FFFFF) << 21) |
               (right & 0x1FFFFF);
    }

    static uint64_t Key(int size, char32_t codepoint) { return (static_cast<uint64_t>(size) << 32) | codepoint; }

    // Finds room on the current shelf, a new shelf, or a new page.
    bool Place(int w, int h, int& outX, int& outY) {
        const int padding = 1;
        if (w + padding > ATLAS_SIZE || h + padding > ATLAS_SIZE) return false;
        if (pages.empty()) NewPage();
        if (shelfX + w + padding > ATLAS_SIZE) {
            shelfY += shelfHeight;
            shelfX = 0;
            shelfHeight = 0;
        }
        if (shelfY + h + padding > ATLAS_SIZE) NewPage();
        if (!pages.back()) return false;
        outX = shelfX;
        outY = shelfY;
        shelfX += w + padding;
        shelfHeight = std::max(shelfHeight, h + padding);
        return true;
    }

    void NewPage() {
        pages.push_back(Texture::BlankCoverage(ATLAS_SIZE, ATLAS_SIZE));
        shelfX = shelfY = shelfHeight = 0;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const std::string& path, std::string& outError) {
    if (TTF_Init() != 0) {
        outError = std::string("font system could not start: ") + TTF_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    // Opening once checks that the file is there and is a font.
    TTF_Font* probe = TTF_OpenFont(path.c_str(), 16);
    if (!probe) {
        outError = "font " + path + " could not be opened: " + TTF_GetError();
        return nullptr;  // impl's destructor balances TTF_Init
    }
    TTF_SetFontHinting(probe, TTF_HINTING_LIGHT);
    impl->face = probe;
    impl->faceSize = 16;
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

int Font::PixelSize(float size) {
    if (!std::isfinite(size)) return MIN_SIZE;
    return std::clamp(static_cast<int>(std::lround(size)), MIN_SIZE, MAX_SIZE);
}

float Font::Ascent(float size) { return impl_->Metrics(PixelSize(size)).ascent; }
float Font::Descent(float size) { return impl_->Metrics(PixelSize(size)).descent; }
float Font::LineHeight(float size) { return impl_->Metrics(PixelSize(size)).lineHeight; }

float Font::Advance(float size, char32_t codepoint) {
    int px = PixelSize(size);
    uint64_t key = Impl::Key(px, codepoint);
    auto found = impl_->advances.find(key);
    if (found != impl_->advances.end()) return found->second;
    TTF_Font* face = impl_->Face(px);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (!face || TTF_GlyphMetrics32(face, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) advance = 0;
    float value = static_cast<float>(advance);
    impl_->advances.emplace(key, value);
    return value;
}

float Font::Kerning(float size, char32_t left, char32_t right) {
    const int px = PixelSize(size);
    const uint64_t key = Impl::PairKey(px, left, right);
    auto found = impl_->kerning.find(key);
    if (found != impl_->kerning.end()) return found->second;
    TTF_Font* face = impl_->Face(px);
    const float value = face ? static_cast<float>(TTF_GetFontKerningSizeGlyphs32(face, left, right)) : 0.0f;
    impl_->kerning.emplace(key, value);
    return value;
}

const AtlasGlyph* Font::Glyph(float size, char32_t codepoint) {
    int px = PixelSize(size);
    uint64_t key = Impl::Key(px, codepoint);
    auto found = impl_->glyphs.find(key);
    if (found != impl_->glyphs.end()) return &found->second;
    if (impl_->inkless.count(key)) return nullptr;

    TTF_Font* face = impl_->Face(px);
    SDL_Surface* rendered = face ? TTF_RenderGlyph32_Blended(face, codepoint, SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (!surface) {
        impl_->inkless.emplace(key, true);
        return nullptr;
    }
    // Crop to the ink so the atlas holds no empty rows.
    int left = surface->w, right = -1, top = surface->h, bottom = -1;
    SDL_LockSurface(surface);
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (pixels[y * surface->pitch + x * 4 + 3] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    int atlasX = 0, atlasY = 0;
    int w = right - left + 1, h = bottom - top + 1;
    if (right < 0 || !impl_->Place(w, h, atlasX, atlasY)) {
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
        impl_->inkless.emplace(key, true);
        return nullptr;
    }
    std::vector<uint8_t> ink(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[size_t(y) * size_t(w) + size_t(x)] = pixels[(top + y) * surface->pitch + (left + x) * 4 + 3];
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    impl_->pages.back()->WriteCoverage(atlasX, atlasY, w, h, ink.data());

    // The rendered surface starts at the pen (or at the ink, for glyphs reaching left of
    // it) with the baseline Ascent() below its top.
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    TTF_GlyphMetrics32(face, codepoint, &minX, &maxX, &minY, &maxY, &advance);
    AtlasGlyph glyph;
    glyph.page = impl_->pages.back().get();
    glyph.source = {static_cast<float>(atlasX), static_cast<float>(atlasY), static_cast<float>(w),
                    static_cast<float>(h)};
    glyph.offsetX = static_cast<float>(std::min(minX, 0) + left);
    glyph.offsetY = static_cast<float>(top) - impl_->Metrics(px).ascent;
    glyph.width = static_cast<float>(w);
    glyph.height = static_cast<float>(h);
    return &impl_->glyphs.emplace(key, glyph).first->second;
}

size_t Font::AtlasPageCount() const { return impl_->pages.size(); }

}  // namespace dv
