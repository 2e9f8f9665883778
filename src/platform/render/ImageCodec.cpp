#include "platform/render/ImageCodec.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <filesystem>
#include <string>

namespace dv {
namespace {

DecodedImage Fail(std::string message) {
    DecodedImage out;
    out.error = std::move(message);
    return out;
}

// Returns an error message, or an empty string when the size is acceptable.
std::string CheckDimensions(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0)
        return "image has no pixels (" + std::to_string(width) + "x" + std::to_string(height) + ")";
    if (width > ImageCodec::MAX_DIMENSION || height > ImageCodec::MAX_DIMENSION ||
        width * height > ImageCodec::MAX_PIXELS)
        return "image is too large (" + std::to_string(width) + "x" + std::to_string(height) + ")";
    return {};
}

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> signature) {
    if (bytes.size() < signature.size()) return false;
    size_t i = 0;
    for (uint8_t b : signature)
        if (bytes[i++] != b) return false;
    return true;
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the decoder with the message kept here.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

void JpegErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// libjpeg only warns when the data stops early and pads the rest of the picture with grey;
// a cut-off download should be refused, not shown half grey.
void JpegQuietMessage(j_common_ptr cinfo, int level) {
    if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegErrorManager*>(cinfo->err)->truncated = true;
}

// A progressive JPEG can ask for thousands of tiny scans and take minutes; real pictures
// use about ten.
constexpr int JPEG_MAX_SCANS = 500;

void JpegProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > JPEG_MAX_SCANS) {
        auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
        std::snprintf(manager->message, sizeof(manager->message), "JPEG has more than %d scans", JPEG_MAX_SCANS);
        std::longjmp(manager->jump, 1);
    }
}

// Kept free of C++ objects with destructors between setjmp and any longjmp: everything that
// outlives a jump lives in the caller's frame.
bool DecodeJpegRaw(const uint8_t* data, size_t size, Bitmap* outImage, std::string* outError) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager jerr;
    jpeg_progress_mgr progress;
    std::memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = JpegErrorExit;
    jerr.pub.emit_message = JpegQuietMessage;
    jerr.message[0] = '\0';
    jerr.truncated = false;
    if (setjmp(jerr.jump)) {
        *outError = std::string("JPEG could not be decoded: ") + jerr.message;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = 256L * 1024L * 1024L;
    progress.progress_monitor = JpegProgress;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    *outError = CheckDimensions(cinfo.image_width, cinfo.image_height);
    if (!outError->empty()) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4) {
        *outError = "JPEG could not be converted to RGBA";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    *outImage = Bitmap(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = outImage->data() + static_cast<size_t>(cinfo.output_scanline) * cinfo.output_width * 4;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            *outError = "JPEG data ends early";
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (jerr.truncated) {
        *outError = "JPEG data ends early";
        return false;
    }
    return true;
}

}  // namespace

DecodedImage ImageCodec::Decode(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return Fail("image data is empty");
    if (StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return DecodePng(bytes);
    if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return DecodeJpeg(bytes);
    return Fail("image data is neither PNG nor JPEG");
}

DecodedImage ImageCodec::DecodePng(std::span<const uint8_t> bytes) {
    if (bytes.size() > MAX_INPUT_BYTES)
        return Fail("image data is too large (" + std::to_string(bytes.size()) + " bytes)");
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        std::string message = std::string("PNG could not be read: ") + png.message;
        png_image_free(&png);
        return Fail(message);
    }
    std::string sizeError = CheckDimensions(png.width, png.height);
    if (!sizeError.empty()) {
        png_image_free(&png);
        return Fail(sizeError);
    }
    png.format = PNG_FORMAT_RGBA;
    DecodedImage out;
    out.image = Bitmap(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, out.image.data(), 0, nullptr)) {
        std::string message = std::string("PNG could not be decoded: ") + png.message;
        png_image_free(&png);
        return Fail(message);
    }
    png_image_free(&png);
    return out;
}

DecodedImage ImageCodec::DecodeJpeg(std::span<const uint8_t> bytes) {
    if (bytes.size() > MAX_INPUT_BYTES)
        return Fail("image data is too large (" + std::to_string(bytes.size()) + " bytes)");
    DecodedImage out;
    if (!DecodeJpegRaw(bytes.data(), bytes.size(), &out.image, &out.error)) {
        out.image = Bitmap();
        if (out.error.empty()) out.error = "JPEG could not be decoded";
    }
    return out;
}

std::vector<uint8_t> ImageCodec::EncodePng(const Bitmap& image, std::string& outError) {
    if (image.empty()) {
        outError = "cannot encode an empty image";
        return {};
    }
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.data(), 0, nullptr)) {
        outError = std::string("PNG could not be encoded: ") + png.message;
        return {};
    }
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.data(), 0, nullptr)) {
        outError = std::string("PNG could not be encoded: ") + png.message;
        return {};
    }
    bytes.resize(size);
    return bytes;
}

bool ImageCodec::WritePngFile(const std::string& path, const Bitmap& image, std::string& outError) {
    std::vector<uint8_t> bytes = EncodePng(image, outError);
    if (bytes.empty()) return false;
    std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        outError = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        outError = "cannot write " + temporary;
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        outError = "cannot replace " + path + ": " + ec.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace dv
