#include "RenderTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace dv::test {

namespace {
RenderTestContext* g_made = nullptr;
}

RenderTestContext* RenderTestContext::Existing() { return g_made; }

RenderTestContext& RenderTestContext::Get() {
    static RenderTestContext* context = [] {
        auto* c = new RenderTestContext;
        std::string error;
        c->window = Window::Create(
            {.width = WIDTH, .height = HEIGHT, .resizable = false, .vsync = false, .offscreen = true}, error);
        if (!c->window) throw std::runtime_error("offscreen window: " + error);
        c->renderer = Renderer::Create(error);
        if (!c->renderer) throw std::runtime_error("renderer: " + error);
        c->font = Font::Open(Font::DEFAULT_PATH, error);
        if (!c->font) throw std::runtime_error("font: " + error);
        g_made = c;
        return c;
    }();
    return *context;
}

void RenderTestContext::BeginFrame(const CameraView& camera) {
    RenderSettings& s = renderer->Settings();
    s = RenderSettings{};
    s.clearColor = {0, 0, 0, 1};
    s.fogEnabled = false;
    renderer->BeginFrame(WIDTH, HEIGHT, camera);
}

Bitmap RenderTestContext::EndFrame() {
    renderer->EndFrame();
    return renderer->ReadPixels();
}

PixelBox FindPixels(const Bitmap& image, const std::function<bool(Rgba8)>& match) {
    PixelBox box{image.width(), image.height(), -1, -1, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(image.Pixel(x, y))) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++box.count;
            }
    return box;
}

bool IsBackground(Rgba8 p) { return p.r == 0 && p.g == 0 && p.b == 0; }

}  // namespace dv::test
