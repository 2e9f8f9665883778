#pragma once
// PNG and JPEG decoding for UI textures: RGBA8, rows from the top. The header is read and the
// size checked against the limits before the pixel buffer is made; every libpng/libjpeg error
// comes back as a message.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dv::ui::internal {

struct DecodeLimits {
    int maxDimension = 4096;
    int64_t maxPixels = 2048LL * 2048LL;
    size_t maxInputBytes = 16u * 1024u * 1024u;
};

struct DecodedPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::string error;  // empty on success
};

DecodedPixels DecodeImage(std::span<const uint8_t> bytes, const DecodeLimits& limits);
bool IsPng(std::span<const uint8_t> bytes);
bool IsJpeg(std::span<const uint8_t> bytes);

}  // namespace dv::ui::internal
