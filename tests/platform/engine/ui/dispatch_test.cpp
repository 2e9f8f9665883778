#include "UiFixture.h"

#include "platform/engine/input/Wheel.h"

namespace dv::test {
namespace {

class UiDispatch : public UiFixture {};

// Records what a game component that reads raw presses would see during Update.
class RawPressReader : public Component {
public:
    int raw = 0, outsideUi = 0;
    void Update() override {
        if (!Input::GetPrimaryDown()) return;
        ++raw;
        if (!ui::EventSystem::PressTakenByUi()) ++outsideUi;
    }
};

struct OverlapCase {
    const char* what;
    bool frontActive, frontInteractable, frontRaycast;
    int expectFront, expectBack;
    bool expectTaken;
};

const OverlapCase OVERLAP_CASES[] = {
    {"the top-most takes the press, the one behind gets nothing", true, true, true, 1, 0, true},
    {"a greyed-out button on top swallows the press", true, false, true, 0, 0, true},
    {"an inactive button on top lets the press through", false, true, true, 0, 1, true},
    {"a graphic that ignores the pointer lets it through", true, true, false, 0, 1, true},
};

TEST_F(UiDispatch, TopMostWidgetTakesThePress) {
    for (const OverlapCase& c : OVERLAP_CASES) {
        SCOPED_TRACE(c.what);
        auto* back = Widget<ui::Button>("Back", 100, 100, 300, 300);
        auto* front = Widget<ui::Button>("Front", 150, 150, 100, 100);
        int backClicks = 0, frontClicks = 0;
        back->onClick.AddListener([&] { ++backClicks; });
        front->onClick.AddListener([&] { ++frontClicks; });
        front->gameObject()->SetActive(c.frontActive);
        front->interactable = c.frontInteractable;
        front->GetComponent<ui::Image>()->raycastTarget = c.frontRaycast;
        auto* reader = GameObject::Create("Reader")->AddComponent<RawPressReader>();

        PointerDown({200, 200});
        Step();
        EXPECT_EQ(ui::EventSystem::PressTakenByUi(), c.expectTaken);
        PointerUp();
        Step();
        EXPECT_EQ(frontClicks, c.expectFront);
        EXPECT_EQ(backClicks, c.expectBack);
        EXPECT_EQ(reader->raw, 1);  // raw input still sees every press
        EXPECT_EQ(reader->outsideUi, c.expectTaken ? 0 : 1);

        DestroyImmediate(back->gameObject());
        DestroyImmediate(front->gameObject());
        DestroyImmediate(reader->gameObject());
        Step();
    }
}

TEST_F(UiDispatch, PressOutsideUiIsNotTakenAndOverUiFollowsThePointer) {
    Widget<ui::Button>("Pause", 1180, 620, 100, 100);
    auto* reader = GameObject::Create("Reader")->AddComponent<RawPressReader>();
    PointerDown({640, 360});  // the first touch that starts a run
    Step();
    EXPECT_FALSE(ui::EventSystem::PressTakenByUi());
    EXPECT_FALSE(ui::EventSystem::IsPointerOverUi());
    PointerHold({1200, 650});  // sliding onto the button does not make the press a UI one
    Step();
    EXPECT_TRUE(ui::EventSystem::IsPointerOverUi());
    EXPECT_FALSE(ui::EventSystem::PressTakenByUi());
    PointerUp();
    Step();
    EXPECT_EQ(reader->outsideUi, 1);
    // A tap fed between frames is still a press on the button, seen the frame it lands.
    Input::FeedPrimaryTap({1200, 650});
    Step();
    EXPECT_TRUE(ui::EventSystem::PressTakenByUi());
    EXPECT_EQ(reader->outsideUi, 1);
}

TEST_F(UiDispatch, PressHooksSeeDestroyedWidgetsAsGone) {
    auto* b = Widget<ui::Button>("Close", 100, 100, 100, 100);
    b->onClick.AddListener([b] { Destroy(b->gameObject()); });
    Click({150, 150});
    Step();
    Click({150, 150});  // nothing there any more: no crash, nothing taken
    EXPECT_EQ(ui::EventSystem::HitTest({150, 150}), nullptr);
}

class UiScroll : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A 400-high view over 1000-high content: 600 hidden.
        ui::RectTransform* viewRt = Box("Scroll View", 100, 100, 300, 400);
        viewRt->gameObject()->AddComponent<ui::Image>();
        viewRt->gameObject()->AddComponent<ui::RectMask>();
        scroll = viewRt->gameObject()->AddComponent<ui::ScrollRect>();
        content = ui::RectTransform::Create("Content", viewRt->transform());
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 1000};
        scroll->content = content;
        item = Widget<ui::Button>("Item", 0, 900, 300, 100, content->transform());  // the top row
        item->onClick.AddListener([this] { ++itemClicks; });
    }
    ui::ScrollRect* scroll = nullptr;
    ui::RectTransform* content = nullptr;
    ui::Button* item = nullptr;
    int itemClicks = 0;
};

TEST_F(UiScroll, NormalisedPositionIsOneAtTheTopAndZeroAtTheBottom) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(content->WorldRect().y, 100.0f, 1e-3f);  // content bottom on the view's bottom
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->WorldRect().yMax(), 500.0f + 300.0f, 1e-3f);
    scroll->SetVerticalNormalizedPosition(7.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    content->sizeDelta = {0, 200};  // fits in the view
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
}

TEST_F(UiScroll, DragScrollsWithoutClickingAndStaysInsideTheContent) {
    PointerDown({200, 450});  // on the top item
    Step();
    PointerHold({200, 550});  // drag up 100 px: content follows, showing what is below
    Step();
    PointerHold({200, 650});
    Step();
    PointerUp();
    Step();
    EXPECT_EQ(itemClicks, 0);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 200.0f / 600.0f, 1e-4f);
    PointerDown({200, 150});
    Step();
    PointerHold({200, 5000});  // far past the end
    Step();
    PointerUp();
    Step();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

TEST_F(UiScroll, WheelScrollsTheViewUnderThePointer) {
    scroll->SetVerticalNormalizedPosition(0.0f);
    scroll->scrollSensitivity = 60.0f;
    Input::FeedPrimary(false, {200, 300});
    Input::FeedScroll(2.0f);  // up: towards the top
    Step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 120.0f / 600.0f, 1e-4f);
    Input::FeedPrimary(false, {900, 300});  // not over the view
    Input::FeedScroll(2.0f);
    Step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 120.0f / 600.0f, 1e-4f);
}

TEST_F(UiScroll, ATapOnAnItemStillClicksIt) {
    Click({200, 450});
    EXPECT_EQ(itemClicks, 1);
}

}  // namespace
}  // namespace dv::test
