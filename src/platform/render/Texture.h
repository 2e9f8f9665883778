#pragma once
// Texture: an RGBA image living on the GPU, drawn by the UI canvas and the sprite sets; or a
// coverage page (one byte a pixel, sampled as white with that alpha: the glyph atlas).
// Made and used on the thread that owns the GL context, while that context exists.
//
//   auto decoded = dv::ImageCodec::Decode(bytes);
//   auto avatar = dv::Texture::FromImage(decoded.image);
//   canvas.DrawImage({10, 10, 64, 64}, avatar.get());

#include "platform/render/Bitmap.h"

#include <cstdint>
#include <memory>

namespace dv {

enum class TextureFilter : uint8_t { Linear, Nearest };

class Texture {
public:
    // Null for an empty image.
    static std::unique_ptr<Texture> FromImage(const Bitmap& image, TextureFilter filter = TextureFilter::Linear);
    // A blank (transparent) texture to fill piece by piece.
    static std::unique_ptr<Texture> Blank(int width, int height, TextureFilter filter = TextureFilter::Linear);
    // A blank coverage page: a quarter of an RGBA texture's memory. Fill it with WriteCoverage.
    static std::unique_ptr<Texture> BlankCoverage(int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Copies an image into the texture at (x, y); parts outside are cut off. RGBA textures only.
    void Write(int x, int y, const Bitmap& image);
    // Copies width x height coverage bytes (rows top to bottom) to (x, y) of a coverage page.
    void WriteCoverage(int x, int y, int width, int height, const uint8_t* coverage);
    bool isCoverage() const { return coverage_; }

    uint32_t id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Texture(uint32_t id, int width, int height, bool coverage = false)
        : id_(id), width_(width), height_(height), coverage_(coverage) {}
    uint32_t id_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool coverage_ = false;
};

}  // namespace dv
