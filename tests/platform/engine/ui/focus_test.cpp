// Keyboard and gamepad focus: screens (focus scopes) with a default button and a back
// action, moves by geometry and by named neighbours, the top-most screen owning the keys,
// hidden and disabled buttons skipped, the pointer beside the keys, the gesture source left
// the keys no screen wants, and the widgets that use the keys themselves.
#include "UiFixture.h"

#include "platform/engine/input/Gestures.h"

#include <map>
#include <string>

namespace dv::test {
namespace {

class UiFocus : public UiFixture {
protected:
    // A screen: a panel with a focus scope, filling the canvas.
    ui::FocusScope* Screen(const char* name, Transform* parent = nullptr) {
        ui::RectTransform* rt = Box(name, 0, 0, 1280, 720, parent);
        return rt->gameObject()->AddComponent<ui::FocusScope>();
    }
    // A button that counts its clicks under `clicks[name]`.
    ui::Button* Counted(const char* name, float x, float y, ui::FocusScope* screen, float w = 200, float h = 80) {
        auto* b = Widget<ui::Button>(name, x, y, w, h, screen->transform());
        b->onClick.AddListener([this, n = std::string(name)] { ++clicks[n]; });
        return b;
    }
    std::string Focused() const {
        ui::Selectable* s = ui::EventSystem::selected();
        return s ? s->gameObject()->name : "(none)";
    }

    // A player who has been on the keys: the focus shows, so the first direction moves it.
    void OnTheKeys() { ui::EventSystem::SetFocusVisible(true); }

    std::map<std::string, int> clicks;
};

TEST_F(UiFocus, ArrowsWalkTheScreenEnterPressesEscapeGoesBack) {
    // A 2 x 2 grid and a wide button under it:   A B
    //                                            C D
    //                                            Wide
    ui::FocusScope* screen = Screen("Screen");
    Counted("A", 100, 500, screen);
    ui::Button* b = Counted("B", 400, 500, screen);
    Counted("C", 100, 300, screen);
    Counted("D", 400, 300, screen);
    ui::Button* wide = Counted("Wide", 100, 100, screen, 400);
    screen->defaultSelectable = b;
    int backs = 0;
    screen->backButton = wide;
    screen->onBack.AddListener([&] { ++backs; });
    OnTheKeys();
    Step();
    EXPECT_EQ(Focused(), "B") << "the default button";

    struct Move {
        Key key;
        const char* to;
    };
    const Move walk[] = {
        {Key::Left, "A"},    {Key::Left, "A"},  // nothing further left: no wrap
        {Key::Down, "C"},    {Key::Right, "D"}, {Key::Down, "Wide"},
        {Key::Down, "Wide"}, {Key::Up, "C"},  // the one straight above the wide button's left half
        {Key::W, "A"},       {Key::D, "B"},     {Key::S, "D"},
    };
    for (const Move& m : walk) {
        PressKey(m.key);
        EXPECT_EQ(Focused(), m.to) << "after key " << int(m.key);
    }
    EXPECT_TRUE(clicks.empty()) << "moving presses nothing";
    PressKey(Key::Return);
    PressKey(Key::Space);
    EXPECT_EQ(clicks["D"], 2);
    PressKey(Key::Escape);
    EXPECT_EQ(clicks["Wide"], 1) << "back presses the back button";
    EXPECT_EQ(backs, 1) << "and raises onBack";
    EXPECT_EQ(Focused(), "D") << "backing out does not move the focus";
}

TEST_F(UiFocus, HiddenDisabledAndUnnavigableButtonsAreSkipped) {
    ui::FocusScope* screen = Screen("Screen");
    ui::Button* a = Counted("A", 100, 300, screen);
    ui::Button* hidden = Counted("Hidden", 350, 300, screen);
    ui::Button* greyed = Counted("Greyed", 600, 300, screen);
    ui::Button* off = Counted("Off", 850, 300, screen);
    ui::Button* e = Counted("E", 1050, 300, screen);
    hidden->gameObject()->SetActive(false);
    greyed->interactable = false;
    off->navigation.mode = ui::NavigationMode::None;
    screen->defaultSelectable = hidden;
    OnTheKeys();
    Step();
    EXPECT_EQ(Focused(), "A") << "a hidden default gives way to the first from the top left";
    PressKey(Key::Right);
    EXPECT_EQ(Focused(), "E");
    PressKey(Key::Return);
    EXPECT_EQ(clicks["E"], 1);

    // A named neighbour that cannot take the focus passes the move on in the same direction.
    e->navigation.left = greyed;
    greyed->navigation.left = hidden;
    hidden->navigation.left = a;
    PressKey(Key::Left);
    EXPECT_EQ(Focused(), "A");
    // Explicit: only the named neighbours.
    a->navigation.mode = ui::NavigationMode::Explicit;
    PressKey(Key::Right);
    EXPECT_EQ(Focused(), "A");

    // The focused button going away hands the focus to its nearest neighbour.
    hidden->gameObject()->SetActive(true);
    Step();
    a->gameObject()->SetActive(false);
    Step();
    EXPECT_EQ(Focused(), "Hidden");
    PressKey(Key::Right);
    ASSERT_EQ(Focused(), "E");
    e->interactable = false;
    Step();
    EXPECT_EQ(Focused(), "Hidden") << "the nearest, not the first from the left";
    e->interactable = true;
    hidden->interactable = false;
    Step();
    EXPECT_EQ(Focused(), "E");
    PressKey(Key::Return);
    EXPECT_EQ(clicks["E"], 2);
    EXPECT_EQ(clicks["Hidden"] + clicks["Greyed"] + clicks["Off"] + clicks["A"], 0);
}

TEST_F(UiFocus, TheTopMostScreenHasTheKeysAndTheFocusComesBackFromAWindow) {
    ui::FocusScope* screen = Screen("Screen");
    ui::Button* first = Counted("First", 100, 500, screen);
    Counted("Second", 100, 300, screen);
    screen->defaultSelectable = first;
    OnTheKeys();
    Step();
    PressKey(Key::Down);
    ASSERT_EQ(Focused(), "Second");

    // A window opened inside the screen, after its buttons, is above it.
    ui::FocusScope* window = Screen("Window", screen->transform());
    ui::Button* ok = Counted("OK", 500, 300, window);
    window->backButton = ok;
    Step();
    EXPECT_EQ(ui::EventSystem::topScope(), window);
    EXPECT_EQ(Focused(), "OK");
    PressKey(Key::Up);
    EXPECT_EQ(Focused(), "OK") << "the screen under the window is out of reach";
    PressKey(Key::Return);
    EXPECT_EQ(clicks["OK"], 1);
    EXPECT_EQ(clicks["Second"], 0);

    window->gameObject()->SetActive(false);
    Step();
    EXPECT_EQ(Focused(), "Second") << "back where it was before the window";

    // A screen on a canvas drawn above wins over one nested later on a lower canvas.
    auto* overlay = GameObject::Create("Overlay")->AddComponent<ui::Canvas>();
    overlay->referenceResolution = {1280, 720};
    overlay->sortingOrder = 5;
    ui::FocusScope* ad = Screen("Ad", overlay->transform());
    Counted("Close", 500, 100, ad);
    window->gameObject()->SetActive(true);
    Step();
    EXPECT_EQ(ui::EventSystem::topScope(), ad);
    EXPECT_EQ(Focused(), "Close") << "no default: the first one";
    PressKey(Key::Escape);
    EXPECT_EQ(clicks["OK"], 1) << "the top screen has no back action; the window's is not reached";

    // A screen that closes forgets its focus: it opens again on its default.
    DestroyImmediate(overlay->gameObject());
    window->gameObject()->SetActive(false);
    Step();
    EXPECT_EQ(Focused(), "Second");
    screen->gameObject()->SetActive(false);
    Step();
    EXPECT_EQ(Focused(), "(none)");
    screen->gameObject()->SetActive(true);
    Step();
    EXPECT_EQ(Focused(), "First");
    // Closed and opened again between two frames is a new opening too.
    PressKey(Key::Down);
    screen->gameObject()->SetActive(false);
    screen->gameObject()->SetActive(true);
    Step();
    EXPECT_EQ(Focused(), "First");
}

// Counts the gestures the game would see.
struct GestureLog {
    int swipes = 0, taps = 0, pauses = 0;
    void Listen() {
        Gestures::onSwipe.AddListener([this](SwipeDirection, GestureSource) { ++swipes; });
        Gestures::onTap.AddListener([this] { ++taps; });
    }
};

class PauseReader : public Component {
public:
    int* pauses = nullptr;
    void Update() override {
        if (Gestures::PauseDown()) ++*pauses;
    }
};

TEST_F(UiFocus, TheGameGetsTheKeysNoScreenTakes) {
    GestureLog log;
    log.Listen();
    GameObject::Create("Pause reader")->AddComponent<PauseReader>()->pauses = &log.pauses;
    auto pressAll = [&] {
        for (Key k : {Key::Left, Key::W, Key::Return, Key::Escape, Key::P}) PressKey(k);
        for (GamepadButton b : {GamepadButton::DpadUp, GamepadButton::South, GamepadButton::Start}) PressPad(b);
        Input::FeedGamepadAxis(GamepadAxis::LeftX, 0.9f);
        Step();
        Input::FeedGamepadAxis(GamepadAxis::LeftX, 0.0f);
        Step();
    };
    struct Case {
        const char* what;
        bool screen, directions, back;
        int swipes, taps, pauses;
    };
    const Case cases[] = {
        {"no screen (a run): everything is the game's", false, false, false, 4, 2, 3},
        {"a screen takes its keys; P and Start still pause", true, true, true, 0, 0, 2},
        {"a screen without a back action leaves Escape the pause key", true, true, false, 0, 0, 3},
        {"a prompt over the game leaves it the directions", true, false, true, 4, 0, 2},
    };
    ui::FocusScope* screen = Screen("Screen");
    ui::Button* only = Counted("Only", 100, 100, screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->gameObject()->SetActive(c.screen);
        screen->takesDirections = c.directions;
        screen->backButton = c.back ? only : nullptr;
        Step();
        log.swipes = log.taps = log.pauses = 0;
        pressAll();
        EXPECT_EQ(log.swipes, c.swipes);
        EXPECT_EQ(log.taps, c.taps);
        EXPECT_EQ(log.pauses, c.pauses);
    }
}

TEST_F(UiFocus, PointerAndKeysCoexist) {
    ui::FocusScope* screen = Screen("Screen");
    ui::Button* left = Counted("Left", 100, 300, screen);
    Counted("Right", 600, 300, screen);
    Counted("Far", 1000, 300, screen);
    screen->defaultSelectable = left;
    Step();
    EXPECT_FALSE(ui::EventSystem::focusVisible()) << "no key used yet";
    EXPECT_EQ(left->currentState(), ui::SelectionState::Normal);

    PressKey(Key::Right);
    EXPECT_EQ(Focused(), "Left") << "the first direction only shows the focus";
    EXPECT_TRUE(ui::EventSystem::focusVisible());
    EXPECT_EQ(left->currentState(), ui::SelectionState::Selected);
    PressKey(Key::Right);
    EXPECT_EQ(Focused(), "Right");

    // Hovering does not take the focus; the mouse's highlight and the focus stand side by side.
    Input::FeedPrimary(false, {200, 340});
    Step();
    EXPECT_EQ(Focused(), "Right");
    EXPECT_TRUE(ui::EventSystem::focusVisible());

    // A click hides the ring and leaves the focus on what was clicked; Enter goes on from there.
    Click({200, 340});
    EXPECT_EQ(clicks["Left"], 1);
    EXPECT_FALSE(ui::EventSystem::focusVisible());
    EXPECT_EQ(Focused(), "Left");
    PressKey(Key::Return);
    EXPECT_EQ(clicks["Left"], 2);
    EXPECT_TRUE(ui::EventSystem::focusVisible());

    // A held Enter presses once: its auto-repeats press nothing. A held arrow repeats.
    Input::FeedKey(Key::Return, true);
    Step();
    for (int i = 0; i < 3; ++i) {
        Input::FeedKey(Key::Return, true, true);
        Step();
    }
    Input::FeedKey(Key::Return, false);
    Step();
    EXPECT_EQ(clicks["Left"], 3);
    Input::FeedKey(Key::Right, true);
    Input::FeedKey(Key::Right, true, true);
    Step();
    Input::FeedKey(Key::Right, false);
    EXPECT_EQ(Focused(), "Far");
}

TEST_F(UiFocus, GamepadMovesPressesAndBacks) {
    ui::FocusScope* screen = Screen("Screen");
    ui::Button* a = Counted("A", 100, 500, screen);
    Counted("B", 100, 350, screen);
    Counted("C", 100, 200, screen);
    ui::Button* d = Counted("D", 100, 50, screen);
    screen->defaultSelectable = a;
    screen->backButton = d;
    Step();
    PressPad(GamepadButton::DpadDown);  // shows the focus
    PressPad(GamepadButton::DpadDown);
    EXPECT_EQ(Focused(), "B");
    PressPad(GamepadButton::South);
    EXPECT_EQ(clicks["B"], 1);
    PressPad(GamepadButton::East);
    EXPECT_EQ(clicks["D"], 1);

    // The stick moves once per push, and again only after coming back to the middle.
    Input::FeedGamepadAxis(GamepadAxis::LeftY, -0.8f);
    Step();
    EXPECT_EQ(Focused(), "C");
    Input::FeedGamepadAxis(GamepadAxis::LeftY, -0.4f);
    Input::FeedGamepadAxis(GamepadAxis::LeftY, -0.9f);
    Step();
    EXPECT_EQ(Focused(), "C") << "not back inside the dead zone";
    Input::FeedGamepadAxis(GamepadAxis::LeftY, 0.0f);
    Step();
    Input::FeedGamepadAxis(GamepadAxis::LeftY, 0.9f);
    Step();
    Input::FeedGamepadAxis(GamepadAxis::LeftY, 0.0f);
    Step();
    EXPECT_EQ(Focused(), "B");

    // A held D-pad repeats after a moment (real time: menus work while the game is paused).
    Time::SetTimeScale(0.0f);
    Input::FeedGamepadButton(GamepadButton::DpadDown, true);
    Step();
    EXPECT_EQ(Focused(), "C");
    Simulate(0.3);
    EXPECT_EQ(Focused(), "C");
    Simulate(0.2);
    EXPECT_EQ(Focused(), "D");
    Input::FeedGamepadButton(GamepadButton::DpadDown, false);
    Time::SetTimeScale(1.0f);
}

TEST_F(UiFocus, WidgetsAnswerTheKeysInTheirOwnWay) {
    ui::FocusScope* screen = Screen("Screen");
    auto* slider = Widget<ui::Slider>("Volume", 100, 600, 400, 40, screen->transform());
    slider->SetRange(0, 1);
    slider->SetValue(0.5f);
    auto* toggle = Widget<ui::Toggle>("Music", 100, 450, 80, 80, screen->transform());
    auto* dropdown = Widget<ui::Dropdown>("Choice", 100, 300, 400, 80, screen->transform());
    dropdown->AddOptions({"One", "Two", "Three"});
    auto* field = Widget<ui::InputField>("Name", 100, 100, 400, 80, screen->transform());
    screen->defaultSelectable = slider;
    OnTheKeys();
    Step();

    // A slider steps a tenth along its own axis; the other axis moves the focus.
    PressKey(Key::Right);
    PressKey(Key::Right);
    EXPECT_NEAR(slider->value(), 0.7f, 1e-5f);
    slider->direction = ui::SliderDirection::RightToLeft;
    PressKey(Key::Right);
    EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
    PressKey(Key::Down);
    EXPECT_EQ(Focused(), "Music");
    PressKey(Key::Return);
    EXPECT_TRUE(toggle->isOn());

    // A dropdown opens on its chosen item; arrows walk the list, Enter chooses, Escape closes.
    PressKey(Key::Down);
    ASSERT_EQ(Focused(), "Choice");
    PressKey(Key::Return);
    Step();  // the list's items take part from the next layout on
    ASSERT_TRUE(dropdown->isExpanded());
    EXPECT_EQ(Focused(), "Item 0");
    PressKey(Key::Down);
    PressKey(Key::Down);
    PressKey(Key::Return);
    Step();
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(Focused(), "Choice") << "back on the dropdown";
    PressKey(Key::Space);
    Step();
    ASSERT_TRUE(dropdown->isExpanded());
    EXPECT_EQ(Focused(), "Item 2");
    PressKey(Key::Escape);
    Step();
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 2);

    // A text field: Enter starts editing (the same Enter does not end it), the keys type, and
    // only Return ends it; meanwhile the arrows move the caret, not the focus.
    PressKey(Key::Down);
    ASSERT_EQ(Focused(), "Name");
    PressKey(Key::Return);
    ASSERT_TRUE(field->isFocused());
    Input::FeedText("ab");
    PressKey(Key::Up);
    EXPECT_EQ(Focused(), "Name");
    PressKey(Key::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "ab");
    PressKey(Key::Up);
    EXPECT_EQ(Focused(), "Choice");
}

}  // namespace
}  // namespace dv::test
