#pragma once
// Small builders for the game's screens: boxes placed by anchor, pictures, labels and chunky
// buttons in the game's colours. Everything is made of dv::ui widgets under a Canvas made
// for a 1920 x 1080 reference screen.
//
//   auto* card = content::ui::Box("Card", root, {0.5f, 0.5f}, {0, 0}, {600, 300});
//   content::ui::Picture(card, content::Icons::Get().panel, content::ui::Palette::CARD, true);
//   content::ui::Label("Title", card, "Paused", 72, content::ui::Palette::WHITE);
//   auto play = content::ui::MakeButton("ResumeButton", card, {0.5f, 0.3f}, {0, 0}, {420, 120},
//                                       content::ui::Palette::GREEN, "Resume", icons.play);
//   play.button->onClick.AddListener(gm, &GameManager::ResumeGame);

#include "platform/engine/Math.h"
#include "platform/engine/ui/Text.h"

#include <memory>
#include <string>

namespace dv {
struct DialogLook;
class Sprite;
class Transform;
namespace ui {
class Button;
class Canvas;
class Image;
class RectTransform;
}  // namespace ui
}  // namespace dv

namespace content::ui {

namespace Palette {
inline constexpr dv::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr dv::Color INK{0.13f, 0.15f, 0.22f, 1.0f};        // dark text on light cards
inline constexpr dv::Color SHADE{0.06f, 0.07f, 0.14f, 0.55f};     // pills behind HUD numbers
inline constexpr dv::Color BACKDROP{0.03f, 0.04f, 0.10f, 0.62f};  // behind the death screen
inline constexpr dv::Color CARD{0.16f, 0.22f, 0.42f, 0.96f};      // deep blue cards
inline constexpr dv::Color CARD_LIGHT{0.24f, 0.32f, 0.58f, 1.0f};
inline constexpr dv::Color GOLD{1.0f, 0.81f, 0.19f, 1.0f};
inline constexpr dv::Color GREEN{0.27f, 0.78f, 0.33f, 1.0f};
inline constexpr dv::Color BLUE{0.22f, 0.56f, 0.96f, 1.0f};
inline constexpr dv::Color ORANGE{1.0f, 0.58f, 0.12f, 1.0f};
inline constexpr dv::Color RED{0.92f, 0.25f, 0.27f, 1.0f};
inline constexpr dv::Color MUTED{0.72f, 0.77f, 0.90f, 1.0f};  // secondary text on cards
}  // namespace Palette

// The face the screens ask for in bold labels (the renderer falls back to its default).
inline constexpr const char* BOLD_FONT = "bold";

// The narrowest layout every screen is made to fit, in canvas units: a 4:3 window at the
// reference height. A narrower window (a phone held upright) shows that width across.
inline constexpr float LAYOUT_MIN_WIDTH = 1440.0f;

// A top-level canvas object for a 1920 x 1080 layout, scaled by the window's height, or by its
// width where that leaves less than LAYOUT_MIN_WIDTH across.
dv::ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder);

// A box of a fixed size placed at an anchor of its parent. Unless given, its pivot is the
// anchor on an axis where the anchor is at an edge (0 or 1) and the middle elsewhere.
dv::ui::RectTransform* Box(const std::string& name, dv::Transform* parent, dv::Vector2 anchor, dv::Vector2 position,
                           dv::Vector2 size);
dv::ui::RectTransform* Box(const std::string& name, dv::Transform* parent, dv::Vector2 anchor, dv::Vector2 position,
                           dv::Vector2 size, dv::Vector2 pivot);
// A box filling its parent, inset by `inset` canvas units on every side.
dv::ui::RectTransform* FillBox(const std::string& name, dv::Transform* parent, float inset = 0.0f);

// A picture on the box (9-sliced when the sprite has borders and `sliced`). Decorative
// pictures let the pointer through; pass `catchesPointer` for the face of a control.
dv::ui::Image* Picture(dv::ui::RectTransform* box, std::shared_ptr<dv::Sprite> sprite, dv::Color color,
                       bool sliced = false, bool catchesPointer = false);
// A label filling the box.
dv::ui::Text* Label(dv::ui::RectTransform* box, const std::string& text, float fontSize, dv::Color color,
                    dv::ui::TextAlignment alignment = dv::ui::TextAlignment::MiddleCenter, bool bold = true);

// A chunky rounded button: a darker lip under a coloured face, an optional icon at its left
// and a label. The Button sits on the box named `name`; its face is the tinted graphic.
struct ButtonParts {
    dv::ui::RectTransform* box = nullptr;
    dv::ui::Button* button = nullptr;
    dv::ui::Image* face = nullptr;
    dv::ui::Image* icon = nullptr;
    dv::ui::Text* label = nullptr;
};
ButtonParts MakeButton(const std::string& name, dv::Transform* parent, dv::Vector2 anchor, dv::Vector2 position,
                       dv::Vector2 size, dv::Color color, const std::string& text,
                       std::shared_ptr<dv::Sprite> icon = nullptr, float fontSize = 52.0f);

// The keyboard focus ring in the game's look (gold, rounded like the buttons), for every screen;
// set once, when the scenes are registered.
void UseGameFocusRing();
// The game's look for the windows the platform shows over it (the share sheet, the review
// prompt); set once, when the scenes are registered, and filled in (FillGameDialogLook) when the
// first of them shows.
void UseGameDialogLook();
void FillGameDialogLook(dv::DialogLook& look);

// The colour scaled towards black (factor < 1) or white (factor > 1), alpha kept.
dv::Color Shade(dv::Color c, float factor);

}  // namespace content::ui
