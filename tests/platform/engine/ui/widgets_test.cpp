#include "UiFixture.h"

#include "platform/engine/input/Keyboard.h"

#include <cmath>
#include <limits>

namespace dv::test {
namespace {

class UiWidgets : public UiFixture {};

struct SliderCase {
    const char* what;
    float min, max;
    bool whole;
    float assigned;
    float expected;
};

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();

const SliderCase SLIDER_CASES[] = {
    {"inside", 0, 100, false, 42.5f, 42.5f},
    {"above the max", 0, 100, false, 130, 100},
    {"below the min", 0, 100, false, -5, 0},
    {"infinity", 0, 100, false, INF, 100},
    {"not a number keeps the old value", 0, 100, false, NaN, 0},
    {"whole numbers round", 0, 10, true, 3.6f, 4},
    {"whole numbers round down", 0, 10, true, 3.4f, 3},
    {"whole numbers above the max", 0, 10, true, 10.7f, 10},
    {"whole numbers inside fractional bounds", 0.5f, 3.5f, true, 0.6f, 1},
    {"whole numbers near a fractional max", 0.5f, 3.5f, true, 3.49f, 3},
    {"no whole number in range: still inside", 0.2f, 0.8f, true, 5, 0.8f},
    {"bounds given in reverse", 10, 0, false, 12, 10},
    {"negative range", -1, -0.5f, false, 0, -0.5f},
};

TEST_F(UiWidgets, SliderKeepsItsValueInsideItsRange) {
    for (const SliderCase& c : SLIDER_CASES) {
        SCOPED_TRACE(c.what);
        auto* s = Widget<ui::Slider>("Slider", 0, 0, 100, 20);
        s->SetRange(c.min, c.max);
        s->SetWholeNumbers(c.whole);
        s->SetValueWithoutNotify(std::fmin(c.min, c.max));
        s->SetValue(c.assigned);
        EXPECT_FLOAT_EQ(s->value(), c.expected);
        EXPECT_GE(s->normalizedValue(), 0.0f);
        EXPECT_LE(s->normalizedValue(), 1.0f);
        DestroyImmediate(s->gameObject());
    }
}

TEST_F(UiWidgets, SliderNotifiesOnlyRealChangesAndRefitsOnNewBounds) {
    auto* s = Widget<ui::Slider>("Fear", 0, 0, 100, 20);
    s->SetRange(0, 100);
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    s->SetValue(80);
    s->SetValue(80);               // same value: silent
    s->SetValueWithoutNotify(90);  // silent
    s->SetMaxValue(50);            // value moves to the new max: heard
    s->SetValue(500);              // already at the max: silent
    EXPECT_EQ(heard, (std::vector<float>{80, 50}));
    EXPECT_FLOAT_EQ(s->value(), 50);
}

TEST_F(UiWidgets, SliderFollowsThePointerAndMovesItsFill) {
    auto* s = Widget<ui::Slider>("Volume", 100, 100, 200, 20);
    s->SetRange(0, 10);
    s->SetWholeNumbers(true);
    ui::RectTransform* fill = Box("Fill", 0, 0, 0, 0, s->transform());
    s->fillRect = fill;
    PointerDown({150, 110});  // a quarter along
    Step();
    EXPECT_FLOAT_EQ(s->value(), 3);  // 2.5, rounded half away from zero
    PointerHold({290, 110});
    Step();
    PointerHold({400, 110});  // past the end: clamped
    Step();
    PointerUp();
    Step();
    EXPECT_FLOAT_EQ(s->value(), 10);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1.0f);
}

TEST_F(UiWidgets, ListenerRemovedDuringAClickIsNotCalledAgain) {
    auto* b = Widget<ui::Button>("Play", 100, 100, 200, 80);
    int first = 0, second = 0, third = 0;
    Event<>::Token secondToken = 0;
    b->onClick.AddListener([&] {
        ++first;
        b->onClick.RemoveListener(secondToken);
    });
    secondToken = b->onClick.AddListener([&] { ++second; });
    const auto thirdToken = b->onClick.AddListener([&] { ++third; });
    Click({200, 140});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);  // removed by the first listener before its turn
    EXPECT_EQ(third, 1);
    b->onClick.RemoveListener(thirdToken);
    Click({200, 140});
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);
}

TEST_F(UiWidgets, ButtonClicksOnlyWhenPressedAndReleasedOnIt) {
    auto* b = Widget<ui::Button>("Play", 100, 100, 200, 80);
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    PointerDown({200, 140});
    Step();
    EXPECT_EQ(b->currentState(), ui::SelectionState::Pressed);
    PointerHold({600, 600});  // slid off
    Step();
    PointerUp();
    Step();
    EXPECT_EQ(clicks, 0);
    b->interactable = false;
    Click({200, 140});
    EXPECT_EQ(clicks, 0);
    b->Press();  // from code, still not interactable
    EXPECT_EQ(clicks, 0);
    b->interactable = true;
    b->Press();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiWidgets, ToggleNotifiesUnlessToldNotTo) {
    auto* t = Widget<ui::Toggle>("Music", 100, 100, 60, 60);
    auto* check = Box("Check", 0, 0, 60, 60, t->transform())->gameObject()->AddComponent<ui::Image>();
    t->graphic = check;
    std::vector<bool> heard;
    t->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(check->enabled());
    Click({130, 130});
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(check->enabled());
    t->SetIsOn(false);  // no change: silent
    t->SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(UiWidgets, TogglesInAGroupAreRadioButtons) {
    auto group = std::make_shared<ui::ToggleGroup>();
    auto* a = Widget<ui::Toggle>("A", 0, 0, 50, 50);
    auto* b = Widget<ui::Toggle>("B", 100, 0, 50, 50);
    a->group = b->group = group;
    a->SetIsOn(true);
    b->SetIsOn(true);
    EXPECT_FALSE(a->isOn());
    Click({125, 25});  // the one that is on stays on
    EXPECT_TRUE(b->isOn());
}

TEST_F(UiWidgets, DropdownKeepsAValidValueAndChoosesFromItsList) {
    auto* d = Widget<ui::Dropdown>("Achievements", 100, 500, 300, 60);
    auto* caption = Box("Caption", 0, 0, 300, 60, d->transform())->gameObject()->AddComponent<ui::Text>();
    d->captionText = caption;
    std::vector<int> heard;
    d->onValueChanged.AddListener([&](int v) { heard.push_back(v); });
    d->SetValue(3);  // no options: stays 0
    EXPECT_EQ(d->value(), 0);
    d->AddOptions({"Tutorial", "First meter", "First coin"});
    EXPECT_EQ(caption->text(), "Tutorial");
    d->SetValue(7);
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(caption->text(), "First coin");
    d->ClearOptions();  // back to 0, silently
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(caption->text(), "");
    d->AddOptions({"One", "Two"});
    EXPECT_EQ(heard, (std::vector<int>{2}));

    Click({250, 530});  // opens the list below: items 60 high from y = 500 down
    ASSERT_TRUE(d->isExpanded());
    Click({250, 500 - 60 - 30});  // the second item
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value(), 1);
    EXPECT_EQ(heard, (std::vector<int>{2, 1}));

    int behind = 0;
    auto* other = Widget<ui::Button>("Other", 800, 100, 100, 100);
    other->onClick.AddListener([&] { ++behind; });
    Click({250, 530});
    ASSERT_TRUE(d->isExpanded());
    Click({850, 150});  // outside the list: closes it, and the button behind stays quiet
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(behind, 0);
    Step();
    EXPECT_EQ(GameObject::Find("Dropdown List"), nullptr);
}

TEST_F(UiWidgets, DropdownOpenWhenItsScreenGoesAway) {
    auto* d = Widget<ui::Dropdown>("Choice", 100, 500, 300, 60);
    d->AddOptions({"A", "B"});
    d->Show();
    ASSERT_TRUE(d->isExpanded());
    d->gameObject()->SetActive(false);  // hiding the dropdown closes its list
    Step();
    EXPECT_EQ(GameObject::Find("Dropdown List"), nullptr);
    d->gameObject()->SetActive(true);
    d->Show();
    Destroy(canvas->gameObject());  // the list and the dropdown go in the same flush
    Step();
    Step();
    EXPECT_EQ(GameObject::Find("Dropdown List"), nullptr);
    d = Widget<ui::Dropdown>("Again", 100, 500, 300, 60,
                             GameObject::Create("Canvas 2")->AddComponent<ui::Canvas>()->transform());
    d->AddOptions({"A"});
    d->Show();  // left open when the engine stops
}

class UiInputField : public UiWidgets {
protected:
    void SetUp() override {
        UiWidgets::SetUp();
        field = Widget<ui::InputField>("Name", 100, 100, 400, 60);
        label = Box("Text", 0, 0, 400, 60, field->transform())->gameObject()->AddComponent<ui::Text>();
        field->textComponent = label;
        field->onEndEdit.AddListener([this](std::string s) { ended.push_back(std::move(s)); });
    }
    void Type(std::string_view s) {
        Input::FeedText(s);
        Step();
    }
    void Key(dv::Key k) {
        Input::FeedKey(k, true);
        Input::FeedKey(k, false);
        Step();
    }
    ui::InputField* field = nullptr;
    ui::Text* label = nullptr;
    std::vector<std::string> ended;
};

TEST_F(UiInputField, TypingEditingAndEndingAnEdit) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    Click({200, 130});
    ASSERT_TRUE(field->isFocused());
    Type("Zoë<sprite=1>");
    EXPECT_EQ(field->text(), "Zoë<sprite=1>");
    EXPECT_FALSE(label->richText);  // typed tags stay text
    EXPECT_EQ(field->caretPosition(), 13);
    for (int i = 0; i < 10; ++i) Key(dv::Key::Backspace);
    EXPECT_EQ(field->text(), "Zoë");
    Key(dv::Key::Home);
    Key(dv::Key::Delete);
    Type("J");
    EXPECT_EQ(field->text(), "Joë");
    EXPECT_EQ(field->caretPosition(), 1);
    Key(dv::Key::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Joë"}));
    Click({200, 130});
    Click({900, 600});  // a press elsewhere also ends the edit
    EXPECT_EQ(ended, (std::vector<std::string>{"Joë", "Joë"}));
}

TEST_F(UiInputField, PasswordMaskingLimitAndFilters) {
    field->contentType = ui::ContentType::Password;
    field->characterLimit = 5;
    field->SetText("sécret!!");
    EXPECT_EQ(field->text(), "sécre");  // cut to 5 characters, not 5 bytes
    EXPECT_EQ(field->shownText(), "*****");
    EXPECT_EQ(label->text(), "*****");
    field->contentType = ui::ContentType::IntegerNumber;
    field->characterLimit = 0;
    field->SetText("-12a-3\n4");
    EXPECT_EQ(field->text(), "-1234");
    field->contentType = ui::ContentType::Standard;
    field->SetText(std::string("a\xff\xc3") + "b\tc");  // broken UTF-8 and control characters dropped
    EXPECT_EQ(field->text(), "abc");
}

}  // namespace
}  // namespace dv::test
