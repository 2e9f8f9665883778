#include "platform/render/internal/FrameConstants.h"

#include <glm/gtc/type_ptr.hpp>

namespace dv {

void ApplyFrameConstants(GlProgram& program, const FrameConstants& frame) {
    const RenderSettings& s = frame.settings;
    glUniformMatrix4fv(program.Uniform("uView"), 1, GL_FALSE, glm::value_ptr(frame.view));
    glUniformMatrix4fv(program.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(frame.projection));
    glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(frame.cameraPosition));
    glUniform1f(program.Uniform("uBendStrength"), frame.bendStrength);
    Vector3 toLight = glm::length(s.lightDirection) > 0.0f ? -glm::normalize(s.lightDirection) : Vector3(0, 1, 0);
    glUniform3fv(program.Uniform("uToLight"), 1, glm::value_ptr(toLight));
    glUniform3f(program.Uniform("uLightColor"), s.lightColor.r, s.lightColor.g, s.lightColor.b);
    glUniform3f(program.Uniform("uAmbient"), s.ambientColor.r, s.ambientColor.g, s.ambientColor.b);
    glUniform3f(program.Uniform("uFogColor"), s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glUniform2f(program.Uniform("uFogRange"), s.fogStart, s.fogEnd);
    glUniform1f(program.Uniform("uFogEnabled"), s.fogEnabled ? 1.0f : 0.0f);
}

}  // namespace dv
