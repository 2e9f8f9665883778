#pragma once
// Bitmap: pixels in memory, 8-bit RGBA, rows top to bottom. The common currency between
// decoding, textures, screenshots and the generated icon.
//
//   dv::Bitmap img(2, 2);
//   img.SetPixel(0, 0, {255, 0, 0, 255});
//   auto texture = dv::Texture::FromImage(img);

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dv {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Rgba8 fill = {})
        : width_(width > 0 ? width : 0),
          height_(height > 0 ? height : 0),
          pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
        for (size_t i = 0; i < pixels_.size(); i += 4) {
            pixels_[i] = fill.r;
            pixels_[i + 1] = fill.g;
            pixels_[i + 2] = fill.b;
            pixels_[i + 3] = fill.a;
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    const uint8_t* data() const { return pixels_.data(); }
    uint8_t* data() { return pixels_.data(); }
    size_t byteSize() const { return pixels_.size(); }

    Rgba8 Pixel(int x, int y) const {
        const uint8_t* p = &pixels_[Offset(x, y)];
        return {p[0], p[1], p[2], p[3]};
    }
    void SetPixel(int x, int y, Rgba8 c) {
        uint8_t* p = &pixels_[Offset(x, y)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }

private:
    size_t Offset(int x, int y) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace dv
