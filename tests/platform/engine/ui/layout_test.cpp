#include "UiFixture.h"

namespace dv::test {
namespace {

class UiLayout : public UiFixture {};

struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    int screenW, screenH;
    ui::Rect expected;  // screen pixels, lower-left origin
};

// Reference 1280 x 720 scaled by height: 720 high is 1 px per unit, 1080 high is 1.5.
const LayoutCase LAYOUT_CASES[] = {
    {"centre, fixed size",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     1280,
     720,
     {540, 310, 200, 100}},
    {"centre at 1080p scales size",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     1920,
     1080,
     {810, 465, 300, 150}},
    {"top-right corner, pivot top-right",
     {1, 1},
     {1, 1},
     {1, 1},
     {-20, -20},
     {300, 80},
     1280,
     720,
     {960, 620, 300, 80}},
    {"top-right at 1080p keeps the margin in units",
     {1, 1},
     {1, 1},
     {1, 1},
     {-20, -20},
     {300, 80},
     1920,
     1080,
     {1440, 930, 450, 120}},
    {"top-right on a wide window stays at the corner",
     {1, 1},
     {1, 1},
     {1, 1},
     {-20, -20},
     {300, 80},
     2000,
     720,
     {1680, 620, 300, 80}},
    {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, 1280, 720, {20, 20, 1240, 680}},
    {"stretch with insets at 1080p",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -40},
     1920,
     1080,
     {30, 30, 1860, 1020}},
    {"bottom bar stretched across", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 100}, 1920, 1080, {0, 15, 1920, 150}},
    {"pivot lower-left from the centre anchor",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {10, -10},
     {50, 50},
     1280,
     720,
     {650, 350, 50, 50}},
};

TEST_F(UiLayout, AnchorsPivotAndCanvasScaleGiveScreenRects) {
    for (const LayoutCase& c : LAYOUT_CASES) {
        SCOPED_TRACE(c.what);
        Screen::SetSize(c.screenW, c.screenH);
        ui::RectTransform* rt = ui::RectTransform::Create("Box", canvas->transform());
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        const ui::Rect r = rt->WorldRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
        DestroyImmediate(rt->gameObject());
    }
}

// A minimum width turns the height's scale into the width's on a narrow window only.
TEST_F(UiLayout, MinimumWidthScalesANarrowWindowByItsWidth) {
    canvas->referenceResolution = {1920.0f, 1080.0f};
    canvas->minimumWidth = 1440.0f;
    struct Case {
        int w, h;
        float scale;
    };
    for (Case c : {Case{1920, 1080, 1.0f}, Case{2520, 1080, 1.0f}, Case{1440, 1080, 1.0f},
                   Case{1024, 1080, 1024.0f / 1440}, Case{405, 720, 405.0f / 1440}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::SetSize(c.w, c.h);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        // A box as wide as the minimum, centred, fills the window's width and no more.
        ui::RectTransform* rt = ui::RectTransform::Create("Wide", canvas->transform());
        rt->sizeDelta = {1440, 100};
        const ui::Rect r = rt->WorldRect();
        EXPECT_GE(r.x, -1e-3f);
        EXPECT_LE(r.x + r.width, c.w + 1e-3f);
        DestroyImmediate(rt->gameObject());
    }
}

TEST_F(UiLayout, ChildrenLayOutInTheirParentWithItsScale) {
    Screen::SetSize(1920, 1080);  // 1.5 px per unit
    ui::RectTransform* panel = Box("Panel", 100, 100, 400, 200);
    panel->transform()->SetLocalScale({2, 2, 1});  // grows about its pivot (lower-left)
    ui::RectTransform* child = ui::RectTransform::Create("Child", panel->transform());
    child->anchorMin = child->anchorMax = {1, 1};
    child->pivot = {1, 1};
    child->anchoredPosition = {-10, -10};
    child->sizeDelta = {50, 20};
    // Panel: origin 150 px, size 400*1.5*2 = 1200 by 600. Child: 3 px per unit.
    EXPECT_EQ(panel->WorldRect(), (ui::Rect{150, 150, 1200, 600}));
    EXPECT_EQ(child->WorldRect(), (ui::Rect{150 + 1200 - 30 - 150, 150 + 600 - 30 - 60, 150, 60}));
    EXPECT_EQ(child->PixelScale(), (Vector2{3, 3}));
    EXPECT_EQ(child->rect(), (ui::Rect{-50, -20, 50, 20}));
    // An object without a RectTransform fills its parent.
    GameObject* plain = GameObject::Create("Plain", panel->transform());
    EXPECT_EQ(ui::PlacementOf(plain->transform()).rect, panel->WorldRect());
}

TEST_F(UiLayout, DrawOrderFollowsHierarchyAndCanvasSortingOrder) {
    auto* back = Widget<ui::Button>("Back", 0, 0, 100, 100);
    auto* backChild = Widget<ui::Button>("BackChild", 0, 0, 50, 50, back->transform());
    auto* front = Widget<ui::Button>("Front", 0, 0, 100, 100);
    auto* hidden = Widget<ui::Button>("Hidden", 0, 0, 100, 100);
    hidden->gameObject()->SetActive(false);
    auto* disabledImage = Box("NoImage", 0, 0, 10, 10)->gameObject()->AddComponent<ui::Image>();
    disabledImage->SetEnabled(false);

    auto* overlay = GameObject::Create("Overlay")->AddComponent<ui::Canvas>();
    overlay->sortingOrder = 5;
    auto* popup = Widget<ui::Button>("Popup", 0, 0, 10, 10, overlay->transform());
    auto* under = GameObject::Create("Under")->AddComponent<ui::Canvas>();
    under->sortingOrder = -1;
    auto* floor = Widget<ui::Button>("Floor", 0, 0, 10, 10, under->transform());

    std::vector<std::string> order;
    for (const ui::DrawItem& item : ui::Canvas::BuildDrawList()) order.push_back(item.graphic->gameObject()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"Floor", "Back", "BackChild", "Front", "Popup"}));
    (void)backChild;
    (void)front;
    (void)popup;
    (void)floor;
}

TEST_F(UiLayout, RectMaskClipsDrawingAndThePointer) {
    ui::RectTransform* view = Box("View", 100, 100, 200, 200);
    view->gameObject()->AddComponent<ui::RectMask>();
    auto* inside = Widget<ui::Button>("Item", 0, 150, 200, 100, view->transform());  // half outside the top
    int clicks = 0;
    inside->onClick.AddListener([&] { ++clicks; });
    const auto& list = ui::Canvas::BuildDrawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].clipped);
    EXPECT_EQ(list[0].clip, (ui::Rect{100, 100, 200, 200}));
    Click({150, 320});  // on the item, outside the view
    EXPECT_EQ(clicks, 0);
    Click({150, 280});
    EXPECT_EQ(clicks, 1);
}

struct RunCase {
    const char* text;
    std::vector<ui::TextRun> runs;
};

const RunCase RUN_CASES[] = {
    {"Send you 150<sprite=1>!", {{"Send you 150", -1}, {"", 1}, {"!", -1}}},
    {"<sprite=0><sprite=12>", {{"", 0}, {"", 12}}},
    {"plain", {{"plain", -1}}},
    {"", {}},
    {"x <sprite=> y", {{"x <sprite=> y", -1}}},              // no number: text
    {"<sprite=-1>", {{"<sprite=-1>", -1}}},                  // not digits: text
    {"<sprite=2 >", {{"<sprite=2 >", -1}}},                  // not exactly the tag
    {"<sprite=3", {{"<sprite=3", -1}}},                      // unterminated
    {"<Sprite=1>", {{"<Sprite=1>", -1}}},                    // the tag is lower case
    {"<sprite=9999999999>", {{"<sprite=9999999999>", -1}}},  // would overflow: text
    {"<<sprite=4>>", {{"<", -1}, {"", 4}, {">", -1}}},
};

TEST(UiText, SpriteTagsParseIntoRuns) {
    for (const RunCase& c : RUN_CASES) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ui::Text::ParseRuns(c.text), c.runs);
    }
}

TEST_F(UiLayout, LabelRunsFollowTextAndRichTextSwitch) {
    auto* label = Box("Label", 0, 0, 100, 40)->gameObject()->AddComponent<ui::Text>();
    label->SetText("Send you 150<sprite=1>!");
    EXPECT_EQ(label->runs().size(), 3u);
    label->richText = false;
    ASSERT_EQ(label->runs().size(), 1u);
    EXPECT_EQ(label->runs()[0].text, "Send you 150<sprite=1>!");
    EXPECT_FALSE(label->raycastTarget);  // labels let the pointer through to their button
}

}  // namespace
}  // namespace dv::test
