#include "platform/engine/ui/Texture2D.h"

#include "platform/engine/ui/internal/ImageDecode.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace dv {
namespace {

uint64_t NextTextureId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

ui::internal::DecodeLimits Limits() {
    return {.maxDimension = Texture2D::TEX_MAX_DIMENSION,
            .maxPixels = Texture2D::TEX_MAX_PIXELS,
            .maxInputBytes = Texture2D::TEX_MAX_INPUT_BYTES};
}

}  // namespace

Texture2D::Texture2D(int width, int height)
    : width_(std::clamp(width, 1, TEX_MAX_DIMENSION)),
      height_(std::clamp(height, 1, TEX_MAX_DIMENSION)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0),
      id_(NextTextureId()) {}

TextureLoadResult Texture2D::FromImageBytes(std::span<const uint8_t> bytes) {
    ui::internal::DecodedPixels d = ui::internal::DecodeImage(bytes, Limits());
    if (!d.error.empty()) return {nullptr, std::move(d.error)};
    auto tex = std::make_shared<Texture2D>(1, 1);
    tex->width_ = d.width;
    tex->height_ = d.height;
    tex->pixels_ = std::move(d.rgba);
    return {std::move(tex), {}};
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, std::string& outError) {
    ui::internal::DecodedPixels d = ui::internal::DecodeImage(bytes, Limits());
    if (!d.error.empty()) {
        outError = std::move(d.error);
        return false;
    }
    width_ = d.width;
    height_ = d.height;
    pixels_ = std::move(d.rgba);
    ++revision_;
    outError.clear();
    return true;
}

uint32_t Texture2D::GetPixelRgba(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void Texture2D::SetPixelRgba(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
    ++revision_;
}

void Texture2D::SetPixels(std::vector<uint8_t> rgba) {
    assert(rgba.size() == pixels_.size() && "SetPixels needs width * height * 4 bytes");
    if (rgba.size() != pixels_.size()) return;
    pixels_ = std::move(rgba);
    ++revision_;
}

}  // namespace dv
