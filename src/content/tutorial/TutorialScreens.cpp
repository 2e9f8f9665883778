#include "content/tutorial/TutorialScreens.h"

#include "content/anim/Controllers.h"
#include "content/presentation/StatePanels.h"
#include "content/tutorial/GestureHint.h"
#include "content/ui/Icons.h"
#include "content/ui/KeyShortcut.h"
#include "content/ui/ScreenMotion.h"
#include "content/ui/UiKit.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/Ui.h"
#include "tutorial/TutorialManager.h"

#include <string>

namespace content {

using namespace content::ui;
using dv::GameObject;
using dv::SwipeDirection;
using dv::Vector2;
using dv::ui::RectTransform;
using dv::ui::TextAlignment;

namespace {

constexpr Vector2 CENTER{0.5f, 0.5f};

struct SwipeLesson {
    int index;
    SwipeDirection swipe;
    const char* title;
    const char* why;
    const char* keys;
};

// What each swipe lesson says; the stretch puts the matching obstacle behind each box.
const SwipeLesson SWIPE_LESSONS[] = {
    {0, SwipeDirection::Left, "Swipe left", "Change lane to get past the bus",
     "Keyboard  \u2190 or A     Gamepad  \u2190 on the D-pad or stick"},
    {1, SwipeDirection::Right, "Swipe right", "Back to the right lane, past the crates",
     "Keyboard  \u2192 or D     Gamepad  \u2192 on the D-pad or stick"},
    {2, SwipeDirection::Up, "Swipe up", "Jump over the barrier",
     "Keyboard  \u2191 or W     Gamepad  \u2191 on the D-pad or stick"},
    {3, SwipeDirection::Down, "Swipe down", "Slide under the bar",
     "Keyboard  \u2193 or S     Gamepad  \u2193 on the D-pad or stick"},
    {5, SwipeDirection::Left, "Swipe left", "Bump the infected to calm your fear",
     "Keyboard  \u2190 or A     Gamepad  \u2190 on the D-pad or stick"},
};

std::shared_ptr<dv::Sprite> ArrowFor(SwipeDirection d) {
    const Icons& icons = Icons::Get();
    switch (d) {
        case SwipeDirection::Up: return icons.arrowUp;
        case SwipeDirection::Down: return icons.arrowDown;
        case SwipeDirection::Left: return icons.arrowLeft;
        case SwipeDirection::Right: return icons.arrowRight;
    }
    return icons.arrowLeft;
}

// A window: a full-screen root (what the manager switches on and off) holding a card that
// slides up into place as the window opens, on real time.
struct Window {
    GameObject* root = nullptr;
    dv::Animator* anim = nullptr;
    RectTransform* card = nullptr;
};
Window MakeWindow(dv::Transform* canvas, int index, Vector2 cardAnchor, Vector2 cardAt, Vector2 cardSize) {
    Window w;
    auto* root = FillBox("TutorialWindow" + std::to_string(index), canvas);
    w.root = root->gameObject();
    w.anim = w.root->AddComponent<dv::Animator>();
    w.anim->useUnscaledTime = true;
    w.anim->SetController(Controllers::TutorialWindow());
    w.card = Box("Card", root->transform(), cardAnchor, cardAt, cardSize);
    Picture(w.card, Icons::Get().panel, Palette::CARD, true);
    w.card->gameObject()->SetActive(false);
    auto* panels = w.root->AddComponent<StatePanels>();
    panels->animator = w.anim;
    panels->slideFrom = {0.0f, -90.0f};
    panels->slideSeconds = 0.25f;
    panels->Show({"Up"}, w.card->gameObject());
    w.root->SetActive(false);
    return w;
}

GameObject* SwipeWindow(dv::Transform* canvas, const SwipeLesson& lesson) {
    const Icons& icons = Icons::Get();
    // High on the screen, under the HUD, so the road ahead (and what the lesson is about)
    // stays in sight.
    Window w = MakeWindow(canvas, lesson.index, {0.5f, 1.0f}, {0.0f, -250.0f}, {1240.0f, 270.0f});
    dv::Transform* card = w.card->transform();

    // The gesture: a round pad with the swipe's arrow, and a hand flicking across it.
    auto* pad = Box("Gesture", card, {0.0f, 0.5f}, {24.0f, 0.0f}, {236.0f, 236.0f}, {0.0f, 0.5f});
    Picture(pad, icons.pill, Palette::SHADE, true);
    Picture(Box("Arrow", pad->transform(), CENTER, {0.0f, 0.0f}, {130.0f, 130.0f}), ArrowFor(lesson.swipe),
            {1.0f, 1.0f, 1.0f, 0.35f});
    auto* hint = pad->gameObject()->AddComponent<GestureHint>();
    hint->direction = lesson.swipe;
    hint->travel = 150.0f;
    for (int i = 0; i < 4; ++i) {
        auto* dot = Box("Trail " + std::to_string(i), pad->transform(), CENTER, {0.0f, 0.0f}, {30.0f, 30.0f});
        hint->trail.push_back(Picture(dot, icons.pill, Palette::WHITE, true));
    }
    auto* hand = Box("Hand", pad->transform(), CENTER, {0.0f, 0.0f}, {116.0f, 116.0f});
    Picture(hand, icons.tapHand, Palette::WHITE);
    hint->hand = hand;

    auto* text = Box("Text", card, {1.0f, 0.5f}, {-28.0f, 0.0f}, {930.0f, 240.0f}, {1.0f, 0.5f});
    Label(Box("Title", text->transform(), {0.5f, 1.0f}, {0.0f, 0.0f}, {930.0f, 96.0f}), lesson.title, 78.0f,
          Palette::WHITE, TextAlignment::MiddleLeft);
    Label(Box("Why", text->transform(), CENTER, {0.0f, 4.0f}, {930.0f, 64.0f}), lesson.why, 40.0f, Palette::MUTED,
          TextAlignment::MiddleLeft);
    Label(Box("Keys", text->transform(), {0.5f, 0.0f}, {0.0f, 6.0f}, {930.0f, 56.0f}), lesson.keys, 31.0f,
          Palette::GOLD, TextAlignment::MiddleLeft, false);
    return w.root;
}

struct FearWindow {
    GameObject* root = nullptr;
    dv::Animator* anim = nullptr;
    dv::ui::Button* button = nullptr;
};
// pointAtBar: an arrow under the fear bar, pointing up at it. Where the bar runs low its red
// warning hangs just there and marks the bar itself, so that window goes without.
FearWindow FearBarWindow(dv::Transform* canvas, int index, const char* title, const char* text, const char* action,
                         const std::string& buttonName, bool pointAtBar) {
    const Icons& icons = Icons::Get();
    // Below the fear bar and its warning.
    Window w = MakeWindow(canvas, index, CENTER, {0.0f, -40.0f}, {1160.0f, 400.0f});
    dv::Transform* card = w.card->transform();
    if (pointAtBar) {
        auto* arrow = Box("PointsAtBar", w.root->transform(), {0.5f, 1.0f}, {56.0f, -206.0f}, {96.0f, 96.0f});
        Picture(arrow, icons.arrowUp, Palette::GOLD);
        arrow->gameObject()->AddComponent<Pulse>()->amount = 0.18f;
    }

    Label(Box("Title", card, {0.5f, 1.0f}, {0.0f, -24.0f}, {1080.0f, 100.0f}), title, 80.0f, Palette::WHITE);
    Label(Box("Text", card, CENTER, {0.0f, 30.0f}, {1060.0f, 120.0f}), text, 42.0f, Palette::MUTED,
          TextAlignment::MiddleCenter, false);
    auto button = MakeButton(buttonName, card, {0.5f, 0.0f}, {0.0f, 34.0f}, {460.0f, 118.0f}, Palette::GREEN, action,
                             nullptr, 56.0f);
    Label(Box("Keys", card, {1.0f, 0.0f}, {-30.0f, 24.0f}, {300.0f, 60.0f}, {1.0f, 0.0f}), "Enter \u00b7 gamepad A",
          30.0f, Palette::GOLD, TextAlignment::MiddleRight, false);
    // Keyboard and gamepad: the button has the focus while the window is up; the arrows stay
    // the game's, and Escape still pauses.
    auto* scope = w.root->AddComponent<dv::ui::FocusScope>();
    scope->defaultSelectable = button.button;
    scope->takesDirections = false;
    return {w.root, w.anim, button.button};
}

}  // namespace

TutorialManager* BuildTutorialScreens() {
    auto* tutorial = GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
    dv::ui::Canvas* canvas = MakeCanvas("Tutorial", 8);
    dv::Transform* root = canvas->transform();

    tutorial->windows.resize(TutorialManager::LAST_LESSON);
    for (const SwipeLesson& lesson : SWIPE_LESSONS) tutorial->windows[size_t(lesson.index)] = SwipeWindow(root, lesson);

    FearWindow full =
        FearBarWindow(root, TutorialManager::FEAR_FULL_LESSON, "Your fear bar",
                      "Running drains it. If it runs empty, the horde catches you.", "Got it", "FearBarButton", true);
    full.button->onClick.AddListener(tutorial, &TutorialManager::OnClickFearBar);
    tutorial->windows[TutorialManager::FEAR_FULL_LESSON] = full.root;
    tutorial->fearBarAnim = full.anim;

    FearWindow low =
        FearBarWindow(root, TutorialManager::FEAR_LOW_LESSON, "The horde is close!",
                      "Bump the infected ahead to fill the bar again.", "Let's go", "FearBarButtonPartTwo", false);
    low.button->onClick.AddListener(tutorial, &TutorialManager::OnClickFearBarPartTwo);
    tutorial->windows[TutorialManager::FEAR_LOW_LESSON] = low.root;
    tutorial->fearBarAnimPart2 = low.anim;

    // Skip: bottom right, clear of the HUD along the top; Tab or the gamepad's Back too.
    // Wide enough for its label on one line beside the arrow.
    constexpr Vector2 SKIP_SIZE{440.0f, 104.0f};
    auto skip = MakeButton("SkipTutorialButton", root, {1.0f, 0.0f}, {-36.0f, 40.0f}, SKIP_SIZE, Palette::BLUE,
                           "Skip tutorial", Icons::Get().arrowRight, 44.0f);
    skip.box->pivot = {1.0f, 0.0f};
    skip.button->onClick.AddListener(tutorial, &TutorialManager::SkipTutorial);
    Label(Box("Keys", skip.box->transform(), {0.5f, 1.0f}, {0.0f, 8.0f}, {SKIP_SIZE.x, 44.0f}, {0.5f, 0.0f}),
          "Tab \u00b7 gamepad Back", 28.0f, Palette::WHITE, TextAlignment::MiddleCenter, false);
    auto* shortcut = skip.box->gameObject()->AddComponent<KeyShortcut>();
    shortcut->button = skip.button;
    shortcut->key = dv::Key::Tab;
    shortcut->pad = dv::GamepadButton::Back;
    tutorial->skipTutorial = skip.box->gameObject();
    return tutorial;
}

}  // namespace content
