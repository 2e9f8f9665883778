#include "platform/engine/Shader.h"

#include <map>

namespace dv::Shader {
namespace {
std::map<std::string, float, std::less<>>& Values() {
    static std::map<std::string, float, std::less<>> values;
    return values;
}
}  // namespace

void SetGlobalFloat(std::string_view name, float value) { Values()[std::string(name)] = value; }

float GetGlobalFloat(std::string_view name) {
    auto it = Values().find(name);
    return it == Values().end() ? 0.0f : it->second;
}

}  // namespace dv::Shader
