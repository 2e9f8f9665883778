#pragma once
// Texture2D: a picture in memory for the UI (8-bit RGBA, rows from the top), made from PNG or
// JPEG bytes or filled by code. It holds no GPU object: the renderer uploads pixels when it
// first draws the texture and again whenever revision() changes, keeping its upload in
// rendererCache. Bytes may come from other players (avatars), so decoding refuses files that
// are malformed, truncated, of another format or too large, with a message, before any large
// allocation, and never crashes.
//
//   auto loaded = dv::Texture2D::FromImageBytes(bytes);
//   if (!loaded.ok()) { dv::Log::Warning("avatar: " + loaded.error); return; }
//   avatarImage->sprite = dv::Sprite::Create(loaded.texture);

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace dv {

class Texture2D;

struct TextureLoadResult {
    std::shared_ptr<Texture2D> texture;  // null on failure
    std::string error;                   // empty on success
    bool ok() const { return texture != nullptr; }
};

class Texture2D {
public:
    static constexpr int TEX_MAX_DIMENSION = 4096;
    static constexpr int64_t TEX_MAX_PIXELS = 2048LL * 2048LL;
    static constexpr size_t TEX_MAX_INPUT_BYTES = 16u * 1024u * 1024u;

    // A transparent texture; sizes are clamped to 1 ... TEX_MAX_DIMENSION.
    Texture2D(int width, int height);

    // Recognises PNG and JPEG by their signatures.
    [[nodiscard]] static TextureLoadResult FromImageBytes(std::span<const uint8_t> bytes);
    // Replaces this texture's size and pixels; on failure the texture is left as it was.
    [[nodiscard]] bool LoadImage(std::span<const uint8_t> bytes, std::string& outError);

    int width() const { return width_; }
    int height() const { return height_; }
    // width * height * 4 bytes, RGBA, the first row is the top of the picture.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Colour channels 0 ... 255; (0, 0) is the top-left pixel. Outside reads as transparent.
    uint32_t GetPixelRgba(int x, int y) const;
    void SetPixelRgba(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetPixels(std::vector<uint8_t> rgba);  // must be width * height * 4 bytes

    // Distinct for every texture made in this process.
    uint64_t id() const { return id_; }
    // Changes whenever the pixels or the size change.
    uint64_t revision() const { return revision_; }

    // The renderer's upload of this texture; nothing else touches it.
    mutable std::shared_ptr<void> rendererCache;

private:
    int width_ = 1;
    int height_ = 1;
    std::vector<uint8_t> pixels_;
    uint64_t id_ = 0;
    uint64_t revision_ = 1;
};

}  // namespace dv
