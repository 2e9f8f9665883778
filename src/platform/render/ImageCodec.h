#pragma once
// ImageCodec: PNG and JPEG bytes to pixels, and pixels to PNG. Input bytes are treated as
// untrusted (downloaded avatars, files on disk): the header is read first and images that
// are too large, truncated or malformed are refused with a message, before any large
// allocation is made.
//
//   auto decoded = dv::ImageCodec::Decode(bytes);
//   if (!decoded.ok()) Log(decoded.error);
//   std::string err;
//   if (!dv::ImageCodec::WritePngFile(path, shot, err)) Log(err);

#include "platform/render/Bitmap.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dv {

struct DecodedImage {
    Bitmap image;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

class ImageCodec {
public:
    static constexpr int MAX_DIMENSION = 8192;
    static constexpr int64_t MAX_PIXELS = 4096LL * 4096LL;
    static constexpr size_t MAX_INPUT_BYTES = 64u * 1024u * 1024u;

    // Recognises PNG and JPEG by their signatures.
    [[nodiscard]] static DecodedImage Decode(std::span<const uint8_t> bytes);
    [[nodiscard]] static DecodedImage DecodePng(std::span<const uint8_t> bytes);
    [[nodiscard]] static DecodedImage DecodeJpeg(std::span<const uint8_t> bytes);

    // An empty result means the image could not be encoded (outError says why).
    [[nodiscard]] static std::vector<uint8_t> EncodePng(const Bitmap& image, std::string& outError);
    // Writes beside the target and renames, so a crash never leaves half a file.
    [[nodiscard]] static bool WritePngFile(const std::string& path, const Bitmap& image, std::string& outError);
};

}  // namespace dv
