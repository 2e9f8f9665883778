#pragma once
// One offscreen window and renderer shared by the GL tests of this program (making a
// context per test would cost more than the tests), plus pixel helpers for reading frames.
//
//   auto& gl = dv::test::RenderTestContext::Get();
//   gl.renderer->BeginFrame(gl.WIDTH, gl.HEIGHT, camera);
//   ...
//   dv::Bitmap frame = gl.Render();

#include "platform/render/Bitmap.h"
#include "platform/render/Font.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <functional>
#include <memory>

namespace dv::test {

struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    int count = 0;
    bool Empty() const { return count == 0; }
    float CenterY() const { return (static_cast<float>(top) + static_cast<float>(bottom)) * 0.5f; }
};

class RenderTestContext {
public:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;

    static RenderTestContext& Get();
    // The shared context if a test has made it, else null (does not make one).
    static RenderTestContext* Existing();

    // Starts a frame with fresh default settings (fog off, no bend, black sky).
    void BeginFrame(const CameraView& camera);
    // Ends the frame and reads it back.
    Bitmap EndFrame();

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Font> font;
};

// The box around every pixel for which match holds.
PixelBox FindPixels(const Bitmap& image, const std::function<bool(Rgba8)>& match);
bool IsBackground(Rgba8 p);

}  // namespace dv::test
