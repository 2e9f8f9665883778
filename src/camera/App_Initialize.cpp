#include "camera/App_Initialize.h"

#include "platform/engine/Application.h"
#include "platform/engine/Shader.h"

void App_Initialize::Awake() {
    dv::Shader::SetGlobalFloat("_Curvature", _Curvature);
    dv::Shader::SetGlobalFloat("_Trimming", _Trimming);
    dv::Application::SetTargetFrameRate(-1);
}
