#include "platform/render/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace dv {
namespace {

GLuint MakeTexture(int width, int height, const void* pixels, TextureFilter filter) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    GLint mode = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return id;
}

}  // namespace

std::unique_ptr<Texture> Texture::FromImage(const Bitmap& image, TextureFilter filter) {
    if (image.empty()) return nullptr;
    GLuint id = MakeTexture(image.width(), image.height(), image.data(), filter);
    return std::unique_ptr<Texture>(new Texture(id, image.width(), image.height()));
}

std::unique_ptr<Texture> Texture::Blank(int width, int height, TextureFilter filter) {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<uint8_t> zeros(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    GLuint id = MakeTexture(width, height, zeros.data(), filter);
    return std::unique_ptr<Texture>(new Texture(id, width, height));
}

Texture::~Texture() {
    if (id_) glDeleteTextures(1, &id_);
}

void Texture::Write(int x, int y, const Bitmap& image) {
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = std::min(x + image.width(), width_), bottom = std::min(y + image.height(), height_);
    if (right <= left || bottom <= top) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width());
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, left - x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, top - y);
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, right - left, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

}  // namespace dv
