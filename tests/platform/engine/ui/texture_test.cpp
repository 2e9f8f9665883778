#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Texture2D.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <cstdio>

#include <string>
#include <vector>

namespace dv::test {
namespace {

using Bytes = std::vector<uint8_t>;

// A w x h PNG whose pixel (x, y) is (x, y, 7, 200).
Bytes MakePng(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 7;
            p[3] = 200;
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// A w x h grey JPEG.
Bytes MakeJpeg(int w, int h) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3, 128);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}

uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void Put32(uint8_t* p, uint32_t v) {
    p[0] = v >> 24;
    p[1] = v >> 16;
    p[2] = v >> 8;
    p[3] = v;
}

// The same PNG claiming to be w x h, with a correct header checksum so only the size is wrong.
Bytes WithPngSize(Bytes png, uint32_t w, uint32_t h) {
    Put32(&png[16], w);
    Put32(&png[20], h);
    Put32(&png[29], Crc(&png[12], 17));
    return png;
}

// The same JPEG claiming to be w x h in its frame header.
Bytes WithJpegSize(Bytes jpg, uint16_t w, uint16_t h) {
    for (size_t i = 2; i + 9 < jpg.size(); ++i)
        if (jpg[i] == 0xff && (jpg[i + 1] == 0xc0 || jpg[i + 1] == 0xc2)) {
            jpg[i + 5] = h >> 8;
            jpg[i + 6] = h & 0xff;
            jpg[i + 7] = w >> 8;
            jpg[i + 8] = w & 0xff;
            break;
        }
    return jpg;
}

Bytes Cut(Bytes b, size_t keep) {
    b.resize(keep);
    return b;
}

TEST(UiTexture, DecodesPngAndJpeg) {
    auto png = Texture2D::FromImageBytes(MakePng(5, 3));
    ASSERT_TRUE(png.ok()) << png.error;
    EXPECT_EQ(png.texture->width(), 5);
    EXPECT_EQ(png.texture->height(), 3);
    EXPECT_EQ(png.texture->GetPixelRgba(4, 2), (4u << 24) | (2u << 16) | (7u << 8) | 200u);  // top row first
    auto jpg = Texture2D::FromImageBytes(MakeJpeg(16, 8));
    ASSERT_TRUE(jpg.ok()) << jpg.error;
    EXPECT_EQ(jpg.texture->width(), 16);
    EXPECT_EQ(jpg.texture->GetPixelRgba(3, 3) & 0xffu, 255u);  // opaque
    EXPECT_NE(png.texture->id(), jpg.texture->id());
}

struct BadCase {
    const char* what;
    Bytes bytes;
    const char* errorHas;
};

TEST(UiTexture, RejectsBadAndHugeFilesCleanly) {
    const Bytes png = MakePng(32, 32), jpg = MakeJpeg(32, 32);
    Bytes corrupt = png;
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5a;
    const BadCase cases[] = {
        {"empty", {}, "no image data"},
        {"other format", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "not a PNG or JPEG"},
        {"PNG signature only", Cut(png, 8), "PNG"},
        {"truncated PNG", Cut(png, png.size() / 2), "PNG"},
        {"corrupt PNG data", corrupt, "PNG"},
        {"PNG claiming 100000 x 100000", WithPngSize(png, 100000, 100000), "PNG"},
        {"PNG of 4000 x 4000: too many pixels", WithPngSize(png, 4000, 4000), "larger than allowed"},
        {"PNG of zero width", WithPngSize(png, 0, 32), "PNG"},
        {"truncated JPEG", Cut(jpg, jpg.size() / 2), "truncated"},
        {"JPEG header only", Cut(jpg, 20), "JPEG"},
        {"JPEG claiming 60000 x 60000", WithJpegSize(jpg, 60000, 60000), "larger than allowed"},
        {"JPEG of zero height", WithJpegSize(jpg, 32, 0), "JPEG"},
        {"more bytes than allowed", Bytes(Texture2D::TEX_MAX_INPUT_BYTES + 1, 0xff), "larger than allowed"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = Texture2D::FromImageBytes(c.bytes);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
    }
    // A failed reload leaves the texture as it was.
    auto tex = Texture2D::FromImageBytes(png).texture;
    const uint64_t revision = tex->revision();
    std::string error;
    EXPECT_FALSE(tex->LoadImage(Cut(png, 30), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(tex->width(), 32);
    EXPECT_EQ(tex->revision(), revision);
    EXPECT_TRUE(tex->LoadImage(MakePng(2, 2), error));
    EXPECT_EQ(tex->width(), 2);
    EXPECT_NE(tex->revision(), revision);
}

TEST(UiTexture, WholeTextureSpriteHasItsPivotAtTheLowerLeft) {
    auto tex = std::make_shared<Texture2D>(64, 32);
    auto whole = Sprite::Create(tex);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->pivot(), (Vector2{0, 0}));
    EXPECT_EQ(whole->size(), (Vector2{64, 32}));
    EXPECT_EQ(whole->UvRect(), (ui::Rect{0, 0, 1, 1}));
    auto part = Sprite::Create(tex, {32, 16, 32, 16});
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->UvRect(), (ui::Rect{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Sprite::Create(tex, {40, 0, 32, 16}), nullptr);  // past the right edge
    EXPECT_EQ(Sprite::Create(tex, {0, 0, 0, 16}), nullptr);
    EXPECT_EQ(Sprite::Create(nullptr), nullptr);
}

}  // namespace
}  // namespace dv::test
