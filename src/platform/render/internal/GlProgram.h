#pragma once
// GlProgram: a linked vertex + fragment shader program and its uniform locations.
// Internal to the renderer (includes GL); nothing outside platform/render includes it.
//
//   GlProgram program;
//   if (!program.Build(vertexSource, fragmentSource, err)) return false;
//   glUniform1f(program.Uniform("uCurvature"), c);

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace dv {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    [[nodiscard]] bool Build(const char* vertexSource, const char* fragmentSource, std::string& outError);
    void Use() const { glUseProgram(program_); }
    // -1 for a uniform the compiler dropped; GL ignores writes to -1.
    GLint Uniform(const char* name);
    GLuint id() const { return program_; }

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace dv
