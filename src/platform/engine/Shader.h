#pragma once
// Global shader values: floats by name that every material reads (the curved world's
// "_Curvature" and "_Trimming"). Set by game code, read by the renderer.
//
//   dv::Shader::SetGlobalFloat("_Curvature", 0.002f);

#include <string>
#include <string_view>

namespace dv::Shader {

void SetGlobalFloat(std::string_view name, float value);
// 0 for a name never set.
float GetGlobalFloat(std::string_view name);

}  // namespace dv::Shader
