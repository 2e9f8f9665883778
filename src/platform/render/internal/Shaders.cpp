#include "platform/render/internal/Shaders.h"

namespace dv::Shaders {

#define DV_BEND_GLSL                                \
    "uniform vec3 uCameraPosition;\n"               \
    "uniform float uBendStrength;\n"                \
    "vec3 Bend(vec3 world) {\n"                     \
    "    float dz = world.z - uCameraPosition.z;\n" \
    "    world.y -= uBendStrength * dz * dz;\n"     \
    "    return world;\n"                           \
    "}\n"

#define DV_FOG_GLSL                                                                \
    "uniform vec3 uFogColor;\n"                                                    \
    "uniform vec2 uFogRange;\n"                                                    \
    "uniform float uFogEnabled;\n"                                                 \
    "float FogAmount(float distance) {\n"                                          \
    "    float span = max(uFogRange.y - uFogRange.x, 0.001);\n"                    \
    "    return uFogEnabled * clamp((distance - uFogRange.x) / span, 0.0, 1.0);\n" \
    "}\n"

// Light and fog are worked out per vertex and the fragment shader only passes the colour on:
// the low-poly models are flat-shaded (one normal a face, so a face is lit the same either way;
// the few round parts, poles and trunks, differ by a few levels at their edges), and the fog
// starts past most of the curved world's horizon, where triangles are small.
const char* const MESH_VERTEX =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "layout(location = 3) in vec4 iModel0;\n"
    "layout(location = 4) in vec4 iModel1;\n"
    "layout(location = 5) in vec4 iModel2;\n"
    "layout(location = 6) in vec4 iModel3;\n"
    "layout(location = 7) in vec3 iNormal0;\n"
    "layout(location = 8) in vec3 iNormal1;\n"
    "layout(location = 9) in vec3 iNormal2;\n"
    "layout(location = 10) in vec4 iTint;\n"
    "uniform mat4 uView;\n"
    "uniform mat4 uProjection;\n"
    "uniform vec3 uToLight;\n"
    "uniform vec3 uLightColor;\n"
    "uniform vec3 uAmbient;\n" DV_BEND_GLSL DV_FOG_GLSL
    "out vec4 vColor;\n"
    "void main() {\n"
    "    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);\n"
    "    vec3 world = Bend((model * vec4(aPosition, 1.0)).xyz);\n"
    "    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);\n"
    "    vec4 color = aColor * iTint;\n"
    "    vec3 lit = color.rgb * (uAmbient + uLightColor * max(dot(n, uToLight), 0.0));\n"
    "    vec4 viewPosition = uView * vec4(world, 1.0);\n"
    "    vColor = vec4(mix(lit, uFogColor, FogAmount(length(viewPosition.xyz))), color.a);\n"
    "    gl_Position = uProjection * viewPosition;\n"
    "}\n";

const char* const MESH_FRAGMENT =
    "#version 330 core\n"
    "in vec4 vColor;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "    outColor = vColor;\n"
    "}\n";

const char* const PARTICLE_VERTEX =
    "#version 330 core\n"
    "layout(location = 0) in vec2 aCorner;\n"
    "layout(location = 1) in vec4 iCenterSize;\n"
    "layout(location = 2) in vec4 iColor;\n"
    "uniform mat4 uView;\n"
    "uniform mat4 uProjection;\n" DV_BEND_GLSL
    "out vec2 vCorner;\n"
    "out vec4 vColor;\n"
    "out float vDistance;\n"
    "void main() {\n"
    "    vec4 viewPosition = uView * vec4(Bend(iCenterSize.xyz), 1.0);\n"
    "    viewPosition.xy += aCorner * (iCenterSize.w * 0.5);\n"
    "    vCorner = aCorner;\n"
    "    vColor = iColor;\n"
    "    vDistance = length(viewPosition.xyz);\n"
    "    gl_Position = uProjection * viewPosition;\n"
    "}\n";

const char* const PARTICLE_FRAGMENT =
    "#version 330 core\n"
    "in vec2 vCorner;\n"
    "in vec4 vColor;\n"
    "in float vDistance;\n"
    "uniform float uAdditive;\n" DV_FOG_GLSL
    "out vec4 outColor;\n"
    "void main() {\n"
    "    float mask = 1.0 - smoothstep(0.4, 1.0, length(vCorner));\n"
    "    if (mask <= 0.0) discard;\n"
    "    float fog = FogAmount(vDistance);\n"
    "    vec3 rgb = mix(vColor.rgb, uFogColor, fog * (1.0 - uAdditive));\n"
    "    outColor = vec4(rgb, vColor.a * mask * (1.0 - fog * uAdditive));\n"
    "}\n";

const char* const CANVAS_VERTEX =
    "#version 330 core\n"
    "layout(location = 0) in vec2 aPosition;\n"
    "layout(location = 1) in vec2 aUv;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "uniform vec2 uScreenSize;\n"
    "out vec2 vUv;\n"
    "out vec4 vColor;\n"
    "void main() {\n"
    "    vUv = aUv;\n"
    "    vColor = aColor;\n"
    "    gl_Position = vec4(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0, 0.0, "
    "1.0);\n"
    "}\n";

const char* const CANVAS_FRAGMENT =
    "#version 330 core\n"
    "in vec2 vUv;\n"
    "in vec4 vColor;\n"
    "uniform sampler2D uTexture;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "    outColor = texture(uTexture, vUv) * vColor;\n"
    "}\n";

const char* const CANVAS_PLAIN_FRAGMENT =
    "#version 330 core\n"
    "in vec2 vUv;\n"
    "in vec4 vColor;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "    outColor = vColor;\n"
    "}\n";

#undef DV_BEND_GLSL
#undef DV_FOG_GLSL

}  // namespace dv::Shaders
