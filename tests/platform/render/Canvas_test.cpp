#include "RenderTestContext.h"

#include "platform/render/Font.h"
#include "platform/render/SpriteSet.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::FindPixels;
using test::PixelBox;
using test::RenderTestContext;

bool White(Rgba8 p) { return p.r > 100 && p.r == p.g && p.g == p.b; }
bool Green(Rgba8 p) { return p.g > 200 && p.r < 60 && p.b < 60; }

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl = &RenderTestContext::Get();
        style.font = gl->font.get();
        style.size = 24.0f;
        style.color = {1, 1, 1, 1};
    }
    Canvas& ui() { return gl->renderer->Ui(); }
    Bitmap Draw(const std::function<void()>& draw) {
        gl->BeginFrame({});
        draw();
        return gl->EndFrame();
    }
    RenderTestContext* gl = nullptr;
    TextStyle style;
};

TEST_F(CanvasTest, TextInkLiesInsideItsLabelRectangle) {
    PixelRect label{40, 60, 200, 60};
    style.alignH = TextAlignH::Center;
    style.alignV = TextAlignV::Middle;
    Bitmap frame = Draw([&] { ui().DrawText("Hello", label, style); });
    PixelBox ink = FindPixels(frame, White);
    ASSERT_GT(ink.count, 80);
    EXPECT_GE(ink.left, label.x);
    EXPECT_LE(ink.right, label.Right());
    EXPECT_GE(ink.top, label.y);
    EXPECT_LE(ink.bottom, label.Bottom());
    EXPECT_NEAR((ink.left + ink.right) / 2.0f, label.x + label.width / 2, 3.0f);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0f, label.y + label.height / 2, 5.0f);
    // The measure includes the side bearings of the first and last letter.
    float measured = TextLayout::Measure("Hello", style).x;
    EXPECT_LE(ink.right - ink.left + 1, measured);
    EXPECT_GE(ink.right - ink.left + 1, measured - 6.0f);
}

// Glyph pages hold one byte a pixel and are drawn as white ink; what no glyph has been
// written to stays transparent.
TEST_F(CanvasTest, GlyphPagesAreWhiteInkOnNothing) {
    const AtlasGlyph* glyph = gl->font->Glyph(40.0f, U'W');
    ASSERT_NE(glyph, nullptr);
    ASSERT_TRUE(glyph->page->isCoverage());
    const PixelRect page{0, 0, RenderTestContext::HEIGHT, RenderTestContext::HEIGHT};
    Bitmap frame = Draw([&] { ui().DrawImage(page, glyph->page); });
    const PixelBox lit = FindPixels(frame, [](Rgba8 p) { return p.r > 0 || p.g > 0 || p.b > 0; });
    const PixelBox white = FindPixels(frame, White);
    ASSERT_GT(white.count, 0) << "the glyphs show";
    EXPECT_GE(white.count * 2, lit.count) << "as white, greyed only at their edges";
    EXPECT_LT(lit.count, int(page.width * page.height / 4)) << "the rest of the page is transparent";
    EXPECT_EQ(frame.Pixel(int(page.width) - 1, int(page.height) - 1), (Rgba8{0, 0, 0, 255}));
}

TEST_F(CanvasTest, AlignmentPutsTheInkAtTheChosenEdges) {
    PixelRect label{20, 20, 280, 200};
    struct Case {
        TextAlignH h;
        TextAlignV v;
    };
    for (Case c : {Case{TextAlignH::Left, TextAlignV::Top}, Case{TextAlignH::Right, TextAlignV::Bottom}}) {
        style.alignH = c.h;
        style.alignV = c.v;
        PixelBox ink = FindPixels(Draw([&] { ui().DrawText("Edge", label, style); }), White);
        ASSERT_FALSE(ink.Empty());
        if (c.h == TextAlignH::Left) {
            EXPECT_NEAR(ink.left, label.x, 3);
            EXPECT_NEAR(ink.top, label.y, 8);
        } else {
            EXPECT_NEAR(ink.right, label.Right(), 3);
            EXPECT_NEAR(ink.bottom, label.Bottom(), 8);
        }
    }
}

TEST_F(CanvasTest, PictureTagDrawsThePictureInTheTextFlow) {
    Bitmap pixels(2, 1);
    pixels.SetPixel(0, 0, {255, 0, 0, 255});
    pixels.SetPixel(1, 0, {0, 255, 0, 255});
    auto texture = Texture::FromImage(pixels, TextureFilter::Nearest);
    SpriteSet icons = SpriteSet::Grid(texture.get(), 2, 1);
    style.sprites = &icons;
    PixelRect label{10, 10, 300, 40};
    PixelBox picture = FindPixels(Draw([&] { ui().DrawText("AA<sprite=1>AA", label, style); }), Green);
    PixelBox before = FindPixels(Draw([&] { ui().DrawText("AA", label, style); }), White);
    ASSERT_FALSE(picture.Empty());
    EXPECT_GT(picture.left, before.right) << "the picture follows the text before it";
    float line = gl->font->Ascent(24) - gl->font->Descent(24);
    EXPECT_NEAR(picture.bottom - picture.top + 1, line, 1.5f);
    EXPECT_TRUE(FindPixels(Draw([&] { ui().DrawText("AA<sprite=9>AA", label, style); }), Green).Empty());
}

TEST_F(CanvasTest, NineSliceKeepsCornersAndStretchesTheCentre) {
    // 3x3 picture: red corners, green edges, blue centre; 1-pixel borders drawn 10 pixels wide.
    Bitmap pixels(3, 3, {0, 255, 0, 255});
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {0, 2}, {2, 2}}) pixels.SetPixel(x, y, {255, 0, 0, 255});
    pixels.SetPixel(1, 1, {0, 0, 255, 255});
    auto texture = Texture::FromImage(pixels, TextureFilter::Nearest);
    PixelRect panel{100, 50, 120, 80};
    Bitmap frame = Draw([&] { ui().DrawNineSlice(panel, texture.get(), {1, 1, 1, 1}, {1, 1, 1, 1}, 10.0f); });
    EXPECT_EQ(frame.Pixel(105, 55), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(frame.Pixel(214, 124), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(frame.Pixel(160, 55), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(frame.Pixel(105, 90), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(frame.Pixel(115, 65), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(frame.Pixel(160, 90), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(frame.Pixel(99, 49), (Rgba8{0, 0, 0, 255}));
    // A panel smaller than its borders shrinks them instead of turning inside out.
    Bitmap small = Draw([&] {
        ui().DrawNineSlice({10, 10, 10, 10}, texture.get(), {1, 1, 1, 1}, {1, 1, 1, 1}, 10.0f);
    });
    EXPECT_EQ(small.Pixel(12, 12), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(small.Pixel(17, 17), (Rgba8{255, 0, 0, 255}));
}

TEST_F(CanvasTest, ClipCutsDrawingAndQuadsShareBatches) {
    Bitmap frame = Draw([&] {
        ui().FillRect({0, 0, 50, 50}, {1, 1, 1, 1});
        ui().FillRect({60, 0, 50, 50}, {1, 1, 1, 1});
        ui().PushClip({200, 100, 40, 30});
        ui().FillRect({150, 50, 200, 200}, {1, 1, 1, 1});
        ui().PopClip();
        ui().DrawText("x", {0, 100, 100, 40}, style);
    });
    const Rgba8 white{255, 255, 255, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(frame.Pixel(200, 100), white);
    EXPECT_EQ(frame.Pixel(239, 129), white);
    EXPECT_EQ(frame.Pixel(199, 99), black);
    EXPECT_EQ(frame.Pixel(240, 130), black);
    EXPECT_EQ(frame.Pixel(300, 200), black);
    // Two fills in one call, the clipped fill, the text.
    EXPECT_EQ(gl->renderer->LastFrameStats().drawCalls, 3);
    EXPECT_EQ(gl->renderer->LastFrameStats().uiQuads, 4);
}

}  // namespace
}  // namespace dv
