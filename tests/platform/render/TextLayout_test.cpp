#include "RenderTestContext.h"

#include "platform/render/SpriteSet.h"
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

std::vector<TextToken> Chars(std::u32string_view s) {
    std::vector<TextToken> out;
    for (char32_t c : s) out.push_back({c, -1});
    return out;
}

TEST(TextLayoutTest, ParsesPictureTagsAndLeavesOtherTextAlone) {
    struct Case {
        const char* text;
        std::vector<TextToken> expected;
    };
    const Case cases[] = {
        {"a<sprite=12>b", {{U'a', -1}, {0, 12}, {U'b', -1}}},
        {"<sprite=0><sprite=3>", {{0, 0}, {0, 3}}},
        {"<sprite=>", Chars(U"<sprite=>")},
        {"<sprite=x>", Chars(U"<sprite=x>")},
        {"<sprite=4", Chars(U"<sprite=4")},
        {"<sprite=1234567>", Chars(U"<sprite=1234567>")},
        {"<b>", Chars(U"<b>")},
        {"caf\xC3\xA9 \xE2\x82\xAC", Chars(U"caf\u00E9 \u20AC")},
        // A stray continuation byte, an overlong slash and a cut-off sequence each become U+FFFD.
        {"a\x80"
         "b\xC0\xAF"
         "c\xE2\x82",
         Chars(U"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD")},
    };
    for (const Case& c : cases) EXPECT_EQ(TextLayout::Parse(c.text), c.expected) << c.text;
}

class TextLayoutFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        font = Font::Open(Font::DEFAULT_PATH, err);
        ASSERT_TRUE(font) << err;
        style.font = font.get();
        style.size = 20.0f;
    }
    std::unique_ptr<Font> font;
    TextStyle style;
};

TEST_F(TextLayoutFontTest, MeasuresAdvancesWithKerning) {
    float a = font->Advance(20, U'A'), v = font->Advance(20, U'V');
    float kern = font->Kerning(20, U'A', U'V');
    EXPECT_FLOAT_EQ(TextLayout::Measure("AV", style).x, a + v + kern);
    EXPECT_FLOAT_EQ(TextLayout::Measure("AV", style).y, font->Ascent(20) - font->Descent(20));
    EXPECT_EQ(TextLayout::Measure("", style), Vector2(0.0f));
    EXPECT_GT(font->Advance(40, U'A'), font->Advance(20, U'A') * 1.8f);
}

TEST_F(TextLayoutFontTest, WrapsAtSpacesWithinTheWidth) {
    const char* text = "the quick brown fox jumps over the lazy dog";
    TextLayoutResult one = TextLayout::Layout(text, style, {0, 0, 10000, 100});
    EXPECT_EQ(one.lineCount, 1);
    float width = one.size.x / 3.0f;
    TextLayoutResult wrapped = TextLayout::Layout(text, style, {0, 0, width, 100});
    EXPECT_GE(wrapped.lineCount, 3);
    EXPECT_LE(wrapped.size.x, width);
    EXPECT_EQ(wrapped.items.size(), one.items.size()) << "no character lost or duplicated";
    // Every line starts a word.
    for (size_t i = 1; i < wrapped.items.size(); ++i) {
        if (wrapped.items[i].line != wrapped.items[i - 1].line) {
            EXPECT_FLOAT_EQ(wrapped.items[i].x, 0.0f);
        }
    }
    EXPECT_FLOAT_EQ(wrapped.size.y,
                    (wrapped.lineCount - 1) * font->LineHeight(20) + font->Ascent(20) - font->Descent(20));
    EXPECT_EQ(TextLayout::Measure(text, style, width), wrapped.size);
}

TEST_F(TextLayoutFontTest, BreaksAWordWiderThanTheBoxAndHonoursNewlines) {
    TextLayoutResult r = TextLayout::Layout("WWWWWWWWWW\nx", style, {0, 0, font->Advance(20, U'W') * 4.5f, 100});
    EXPECT_EQ(r.lineCount, 4);  // 4 + 4 + 2 W's, then the x
    EXPECT_EQ(r.items.back().line, 3);
}

TEST_F(TextLayoutFontTest, AlignsLinesAndTheBlockInsideTheRectangle) {
    PixelRect rect{0, 0, 300, 100};
    float w = TextLayout::Measure("Hi", style).x;
    float h = TextLayout::Measure("Hi", style).y;
    struct Case {
        TextAlignH h;
        TextAlignV v;
        Vector2 offset;
    };
    for (const Case& c : {Case{TextAlignH::Left, TextAlignV::Top, {0, 0}},
                          Case{TextAlignH::Center, TextAlignV::Middle, {(300 - w) / 2, (100 - h) / 2}},
                          Case{TextAlignH::Right, TextAlignV::Bottom, {300 - w, 100 - h}}}) {
        style.alignH = c.h;
        style.alignV = c.v;
        TextLayoutResult r = TextLayout::Layout("Hi", style, rect);
        EXPECT_NEAR(r.offset.x, c.offset.x, 1e-3f);
        EXPECT_NEAR(r.offset.y, c.offset.y, 1e-3f);
        EXPECT_NEAR(r.items.front().x, c.offset.x, 1e-3f);
        EXPECT_NEAR(r.items.front().baseline, c.offset.y + font->Ascent(20), 1e-3f);
    }
}

TEST_F(TextLayoutFontTest, PicturesTakeTheLineHeightAndKeepTheirShape) {
    test::RenderTestContext::Get();  // textures need the GL context
    auto texture = Texture::Blank(30, 10);
    SpriteSet set{texture.get(), {{0, 0, 20, 10}, {20, 0, 10, 10}}};
    style.sprites = &set;
    float line = font->Ascent(20) - font->Descent(20);
    float x = font->Advance(20, U'x');
    EXPECT_FLOAT_EQ(TextLayout::Measure("x<sprite=0>x", style).x, x + 2.0f * line + x);
    EXPECT_FLOAT_EQ(TextLayout::Measure("<sprite=1>", style).x, line);
    EXPECT_FLOAT_EQ(TextLayout::Measure("x<sprite=2>x", style).x, 2 * x + font->Kerning(20, U'x', U'x'))
        << "a picture the set lacks takes no room";
    style.sprites = nullptr;
    EXPECT_EQ(TextLayout::Layout("<sprite=0>", style, {}).items.size(), 0u);
}

}  // namespace
}  // namespace dv
