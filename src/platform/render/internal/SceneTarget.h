#pragma once
// SceneTarget: the framebuffer the 3D scene is drawn into when it is drawn at less than the
// window's resolution (RenderSettings::renderScale), then stretched onto the window with
// linear filtering before the canvas is drawn on top at full resolution. Internal to the
// renderer.
//
//   target.Bind(sceneWidth, sceneHeight);      // (re)made at that size when needed
//   ... clear, meshes, particles ...
//   target.ShowOn(windowWidth, windowHeight);  // back to the window's framebuffer

#include <epoxy/gl.h>

namespace dv {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // False when the driver refuses the framebuffer (the scene is then drawn at full size).
    [[nodiscard]] bool Bind(int width, int height);
    void ShowOn(int width, int height);
    // Frees the buffers (a frame at full resolution needs none).
    void Release();

private:
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace dv
