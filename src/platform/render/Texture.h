#pragma once
// Texture: an RGBA image living on the GPU, drawn by the UI canvas and the sprite sets.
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
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Copies an image into the texture at (x, y); parts outside are cut off.
    void Write(int x, int y, const Bitmap& image);

    uint32_t id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Texture(uint32_t id, int width, int height) : id_(id), width_(width), height_(height) {}
    uint32_t id_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace dv
