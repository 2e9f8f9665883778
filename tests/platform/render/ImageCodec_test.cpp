#include "platform/render/ImageCodec.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dv {
namespace {

using Bytes = std::vector<uint8_t>;

Bitmap Checker(int w, int h) {
    Bitmap img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.SetPixel(x, y, (x + y) % 2 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 0, 255, 128});
    return img;
}

Bytes Png(const Bitmap& img) {
    std::string err;
    Bytes bytes = ImageCodec::EncodePng(img, err);
    EXPECT_FALSE(bytes.empty()) << err;
    return bytes;
}

Bytes Jpeg(const Bitmap& img) {
    Bytes out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* o = static_cast<Bytes*>(context);
            o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, img.width(), img.height(), 4, img.data(), 90);
    return out;
}

void PutBigEndian32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A PNG whose header claims the given size, with a correct checksum so only the size is wrong.
Bytes PngClaiming(uint32_t width, uint32_t height) {
    Bytes b = Png(Checker(4, 4));
    PutBigEndian32(b, 16, width);
    PutBigEndian32(b, 20, height);
    uLong crc = crc32(0, b.data() + 12, 17);
    PutBigEndian32(b, 29, static_cast<uint32_t>(crc));
    return b;
}

// The same for a JPEG, by rewriting its frame header.
Bytes JpegClaiming(uint16_t width, uint16_t height) {
    Bytes b = Jpeg(Checker(16, 16));
    for (size_t i = 2; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
            b[i + 5] = static_cast<uint8_t>(height >> 8);
            b[i + 6] = static_cast<uint8_t>(height);
            b[i + 7] = static_cast<uint8_t>(width >> 8);
            b[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    return b;
}

TEST(ImageCodecTest, PngRoundTripKeepsEveryPixel) {
    Bitmap original = Checker(7, 5);
    DecodedImage decoded = ImageCodec::Decode(Png(original));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.image.width(), 7);
    ASSERT_EQ(decoded.image.height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(decoded.image.Pixel(x, y), original.Pixel(x, y));
}

TEST(ImageCodecTest, DecodesJpeg) {
    Bitmap red(16, 8, {220, 30, 30, 255});
    DecodedImage decoded = ImageCodec::Decode(Jpeg(red));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.image.width(), 16);
    EXPECT_EQ(decoded.image.height(), 8);
    Rgba8 p = decoded.image.Pixel(8, 4);
    EXPECT_NEAR(p.r, 220, 6);
    EXPECT_NEAR(p.g, 30, 6);
    EXPECT_EQ(p.a, 255);
}

struct HostileCase {
    const char* name;
    Bytes bytes;
    const char* messagePart;
};

TEST(ImageCodecTest, RefusesHostileBytesWithAMessage) {
    Bytes png = Png(Checker(64, 64));
    Bytes jpeg = Jpeg(Checker(64, 64));
    Bytes pngSignature(png.begin(), png.begin() + 8);
    const HostileCase cases[] = {
        {"empty", {}, "empty"},
        {"not an image", {'h', 'e', 'l', 'l', 'o'}, "neither PNG nor JPEG"},
        {"PNG signature only", pngSignature, "PNG"},
        {"PNG cut in half", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2)), "PNG"},
        {"PNG claiming 100000 x 100000", PngClaiming(100000, 100000), "too large"},
        {"PNG claiming 9000 x 1", PngClaiming(9000, 1), "too large"},
        {"PNG claiming 0 x 5", PngClaiming(0, 5), "PNG"},
        {"JPEG start only", {0xFF, 0xD8, 0xFF}, "JPEG"},
        {"JPEG cut in half", Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)), "ends early"},
        {"JPEG claiming 60000 x 60000", JpegClaiming(60000, 60000), "too large"},
        {"JPEG claiming 0 x 0", JpegClaiming(0, 0), "JPEG"},
    };
    for (const HostileCase& c : cases) {
        DecodedImage decoded = ImageCodec::Decode(c.bytes);
        EXPECT_FALSE(decoded.ok()) << c.name;
        EXPECT_NE(decoded.error.find(c.messagePart), std::string::npos) << c.name << ": " << decoded.error;
        EXPECT_TRUE(decoded.image.empty()) << c.name;
    }
}

TEST(ImageCodecTest, WritesPngFileInPlaceOfTheOldOne) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dv_codec_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "shot.png").string();
    std::string err;
    ASSERT_TRUE(ImageCodec::WritePngFile(path, Checker(3, 3), err)) << err;
    Bitmap second(2, 2, {9, 8, 7, 255});
    ASSERT_TRUE(ImageCodec::WritePngFile(path, second, err)) << err;
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedImage decoded = ImageCodec::Decode(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.image.width(), 2);
    EXPECT_EQ(decoded.image.Pixel(1, 1), (Rgba8{9, 8, 7, 255}));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    EXPECT_FALSE(ImageCodec::WritePngFile((dir / "missing" / "shot.png").string(), second, err));
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    EXPECT_FALSE(ImageCodec::WritePngFile(path, Bitmap(), err));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dv
