#pragma once
// Canvas: the 2D drawing list of one frame, in pixels from the top-left corner, drawn over
// the 3D scene in the order things were added: filled rectangles, images, 9-slice panels
// and text. Consecutive quads with the same texture and clip share one draw call.
// Drawing text rasterises new glyphs, so it needs the GL context; everything else only
// records quads.
//
//   dv::Canvas& ui = renderer.Ui();
//   ui.DrawNineSlice({20, 20, 300, 80}, panel.get(), {12, 12, 12, 12});
//   ui.DrawText("Score 120", {20, 20, 300, 80}, style);

#include "platform/render/PixelRect.h"
#include "platform/render/TextLayout.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace dv {

class Texture;

// Border widths of a 9-slice picture, in the texture's pixels.
struct NineSliceBorder {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

struct CanvasVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

struct CanvasBatch {
    uint32_t texture = 0;  // 0: plain colour
    PixelRect clip;
    bool clipped = false;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class Canvas {
public:
    void Clear();

    void FillRect(const PixelRect& rect, Color color);
    // uv in 0 ... 1 of the texture, v downwards; a null texture draws the plain colour.
    void DrawImage(const PixelRect& rect, const Texture* texture, Color tint = {}, const PixelRect& uv = {0, 0, 1, 1});
    // Corners keep their size (times borderScale), edges stretch one way, the centre both.
    // Borders that do not fit the rectangle shrink together.
    void DrawNineSlice(const PixelRect& rect, const Texture* texture, NineSliceBorder border, Color tint = {},
                       float borderScale = 1.0f);
    // Returns the layout that was drawn (for carets, hit tests).
    TextLayoutResult DrawText(std::string_view text, const PixelRect& rect, const TextStyle& style);

    // Everything drawn until the matching PopClip is cut to the rectangle (within the
    // current clip).
    void PushClip(const PixelRect& rect);
    void PopClip();

    const std::vector<CanvasVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<CanvasBatch>& batches() const { return batches_; }
    size_t QuadCount() const { return indices_.size() / 6; }

private:
    void AddQuad(const PixelRect& rect, const PixelRect& uv, uint32_t texture, Color color);

    std::vector<CanvasVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<CanvasBatch> batches_;
    std::vector<PixelRect> clips_;
};

}  // namespace dv
