#pragma once
// The pieces the platform's windows are built of, in the game's DialogLook: a full-window
// canvas over everything with a backdrop that catches the pointer, a card, labels and
// buttons. Sizes are canvas units of a 1920 x 1080 layout that keeps 1440 units across.

#include "platform/engine/Math.h"
#include "platform/engine/ui/Text.h"
#include "platform/services/desktop/DialogLook.h"

#include <string>

namespace dv {
class GameObject;
class Transform;
namespace ui {
class Button;
class Canvas;
class Image;
class RectTransform;
}  // namespace ui
}  // namespace dv

namespace dv::dialog {

// Above every screen of the game.
inline constexpr int SORTING_ORDER = 1000;

struct Window {
    GameObject* root = nullptr;         // the canvas object
    ui::Button* backdrop = nullptr;     // a press outside the card
    ui::RectTransform* card = nullptr;  // centred
};
Window MakeWindow(const std::string& name, Vector2 cardSize);

ui::RectTransform* Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size);
ui::Text* Label(ui::RectTransform* box, const std::string& text, float fontSize, Color color,
                ui::TextAlignment alignment = ui::TextAlignment::MiddleCenter, bool bold = false);
ui::Image* Picture(ui::RectTransform* box, std::shared_ptr<Sprite> sprite, Color color, bool sliced);

struct ButtonParts {
    ui::Button* button = nullptr;
    ui::Text* label = nullptr;
};
// A rounded button with an optional icon left of its words.
ButtonParts MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                       Color color, const std::string& text, DialogIcon icon = DialogIcon::Count,
                       float fontSize = 40.0f);

// A square-ish button with its icon above its words (a share sheet's targets).
ButtonParts MakeTile(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                     Color color, const std::string& text, DialogIcon icon, float fontSize = 32.0f);

}  // namespace dv::dialog
