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

// Zeros every texel of a texture made without data, with no buffer the size of the texture.
void ClearToZero(GLuint id, GLenum format, int width, int height) {
    if (epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_clear_texture")) {
        const uint8_t zero[4] = {0, 0, 0, 0};
        glClearTexImage(id, 0, format, GL_UNSIGNED_BYTE, zero);
        return;
    }
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
}

}  // namespace

std::unique_ptr<Texture> Texture::FromImage(const Bitmap& image, TextureFilter filter) {
    if (image.empty()) return nullptr;
    GLuint id = MakeTexture(image.width(), image.height(), image.data(), filter);
    return std::unique_ptr<Texture>(new Texture(id, image.width(), image.height()));
}

std::unique_ptr<Texture> Texture::Blank(int width, int height, TextureFilter filter) {
    if (width <= 0 || height <= 0) return nullptr;
    GLuint id = MakeTexture(width, height, nullptr, filter);
    ClearToZero(id, GL_RGBA, width, height);
    return std::unique_ptr<Texture>(new Texture(id, width, height));
}

std::unique_ptr<Texture> Texture::BlankCoverage(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampled as white with the coverage as alpha, like the RGBA glyphs it replaces.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    ClearToZero(id, GL_RED, width, height);
    return std::unique_ptr<Texture>(new Texture(id, width, height, true));
}

Texture::~Texture() {
    if (id_) glDeleteTextures(1, &id_);
}

void Texture::WriteCoverage(int x, int y, int width, int height, const uint8_t* coverage) {
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = std::min(x + width, width_), bottom = std::min(y + height, height_);
    if (!coverage_ || right <= left || bottom <= top) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, left - x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, top - y);
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, right - left, bottom - top, GL_RED, GL_UNSIGNED_BYTE, coverage);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

void Texture::Write(int x, int y, const Bitmap& image) {
    if (coverage_) return;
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
