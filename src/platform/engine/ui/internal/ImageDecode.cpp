#include "platform/engine/ui/internal/ImageDecode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace dv::ui::internal {
namespace {

// Everything the decoders touch lives here, in the caller's frame: a longjmp out of libpng or
// libjpeg then never skips a destructor.
struct DecodeContext {
    std::span<const uint8_t> bytes;
    size_t readAt = 0;
    const DecodeLimits* limits = nullptr;
    DecodedPixels* out = nullptr;
    std::vector<uint8_t*>* rows = nullptr;
    char message[JMSG_LENGTH_MAX + 64] = {};
    jmp_buf jump;
};

bool SizeAllowed(DecodeContext& ctx, uint64_t w, uint64_t h) {
    const DecodeLimits& l = *ctx.limits;
    if (w == 0 || h == 0) {
        std::snprintf(ctx.message, sizeof(ctx.message), "image has no pixels");
        return false;
    }
    if (w > static_cast<uint64_t>(l.maxDimension) || h > static_cast<uint64_t>(l.maxDimension) ||
        static_cast<int64_t>(w * h) > l.maxPixels) {
        std::snprintf(ctx.message, sizeof(ctx.message),
                      "image of %llux%llu pixels is larger than allowed (%d per side, %lld in all)",
                      static_cast<unsigned long long>(w), static_cast<unsigned long long>(h), l.maxDimension,
                      static_cast<long long>(l.maxPixels));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- PNG

void PngError(png_structp png, png_const_charp msg) {
    auto* ctx = static_cast<DecodeContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->message, sizeof(ctx->message), "PNG: %s", msg ? msg : "error");
    longjmp(ctx->jump, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep data, png_size_t length) {
    auto* ctx = static_cast<DecodeContext*>(png_get_io_ptr(png));
    if (ctx->readAt + length > ctx->bytes.size()) png_error(png, "file is truncated");
    std::memcpy(data, ctx->bytes.data() + ctx->readAt, length);
    ctx->readAt += length;
}

bool DecodePngInto(DecodeContext& ctx) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, PngError, PngWarning);
    if (!png) {
        std::snprintf(ctx.message, sizeof(ctx.message), "PNG: out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(ctx.message, sizeof(ctx.message), "PNG: out of memory");
        return false;
    }
    if (setjmp(ctx.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &ctx, PngRead);
    png_set_user_limits(png, static_cast<png_uint_32>(ctx.limits->maxDimension),
                        static_cast<png_uint_32>(ctx.limits->maxDimension));
    png_set_chunk_cache_max(png, 128);
    png_set_chunk_malloc_max(png, 4u * 1024u * 1024u);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (!SizeAllowed(ctx, w, h)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected pixel layout");

    ctx.out->width = static_cast<int>(w);
    ctx.out->height = static_cast<int>(h);
    ctx.out->rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    ctx.rows->resize(h);
    for (png_uint_32 y = 0; y < h; ++y) (*ctx.rows)[y] = ctx.out->rgba.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, ctx.rows->data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---------------------------------------------------------------- JPEG

struct JpegError {
    jpeg_error_mgr base;
    DecodeContext* ctx;
};

void JpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    std::snprintf(err->ctx->message, sizeof(err->ctx->message), "JPEG: %s", text);
    longjmp(err->ctx->jump, 1);
}

// A truncated file is decoded by libjpeg as grey padding with a warning; refuse it instead.
void JpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
        std::snprintf(err->ctx->message, sizeof(err->ctx->message), "JPEG: file is truncated");
        longjmp(err->ctx->jump, 1);
    }
}

bool DecodeJpegInto(DecodeContext& ctx) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = JpegFail;
    err.base.emit_message = JpegMessage;
    err.ctx = &ctx;
    if (setjmp(ctx.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = 256L * 1024L * 1024L;
    jpeg_mem_src(&cinfo, ctx.bytes.data(), static_cast<unsigned long>(ctx.bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!SizeAllowed(ctx, cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        std::snprintf(ctx.message, sizeof(ctx.message), "JPEG: CMYK pictures are not supported");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const uint32_t w = cinfo.output_width, h = cinfo.output_height;
    if (cinfo.output_components != 4 || !SizeAllowed(ctx, w, h)) {
        if (ctx.message[0] == 0) std::snprintf(ctx.message, sizeof(ctx.message), "JPEG: unexpected pixel layout");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    ctx.out->width = static_cast<int>(w);
    ctx.out->height = static_cast<int>(h);
    ctx.out->rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    while (cinfo.output_scanline < h) {
        JSAMPROW row = ctx.out->rgba.data() + static_cast<size_t>(cinfo.output_scanline) * w * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

bool IsPng(std::span<const uint8_t> bytes) {
    static const uint8_t SIG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), SIG, 8) == 0;
}

bool IsJpeg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

DecodedPixels DecodeImage(std::span<const uint8_t> bytes, const DecodeLimits& limits) {
    DecodedPixels out;
    if (bytes.empty()) {
        out.error = "no image data";
        return out;
    }
    if (bytes.size() > limits.maxInputBytes) {
        out.error = "image file of " + std::to_string(bytes.size()) + " bytes is larger than allowed (" +
                    std::to_string(limits.maxInputBytes) + ")";
        return out;
    }
    const bool png = IsPng(bytes);
    if (!png && !IsJpeg(bytes)) {
        out.error = "not a PNG or JPEG image";
        return out;
    }
    std::vector<uint8_t*> rows;
    DecodeContext ctx;
    ctx.bytes = bytes;
    ctx.limits = &limits;
    ctx.out = &out;
    ctx.rows = &rows;
    const bool ok = png ? DecodePngInto(ctx) : DecodeJpegInto(ctx);
    if (!ok) {
        out.width = out.height = 0;
        out.rgba.clear();
        out.rgba.shrink_to_fit();
        out.error = ctx.message[0] ? ctx.message : "image could not be decoded";
    }
    return out;
}

}  // namespace dv::ui::internal
