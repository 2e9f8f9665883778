#pragma once
// Pieces the menu's screens are made of (not for use outside content/menu): a window over a
// dark backdrop, a tab button of a tab row, a scrolling list, a line of a records table.

#include "content/ui/UiKit.h"

#include <memory>
#include <string>

namespace dv {
class GameObject;
class Sprite;
class Transform;
namespace ui {
class Button;
class ScrollRect;
}  // namespace ui
}  // namespace dv

namespace content {

// A window: a card with a title and a message over a backdrop that catches presses; inactive.
struct MenuWindow {
    dv::GameObject* root = nullptr;
    dv::ui::RectTransform* card = nullptr;
    dv::ui::Text* title = nullptr;
    dv::ui::Text* message = nullptr;
};
MenuWindow MakeWindow(const std::string& name, dv::Transform* parent, const std::string& title,
                      const std::string& message, dv::Vector2 size = {820.0f, 500.0f});
// The window as the keys work it: Enter presses `main` first, Escape / B press `back`.
void WindowKeys(const MenuWindow& w, dv::ui::Button* main, dv::ui::Button* back);
// A button at the card's bottom; `slot` -1, 0 or 1 places it left, in the middle or right.
ui::ButtonParts WindowButton(const MenuWindow& w, const std::string& name, const std::string& text, dv::Color color,
                             int slot, std::shared_ptr<dv::Sprite> icon = nullptr);

// A tab of a tab row: a button whose look follows its animator's "open" (content::TabLook).
ui::ButtonParts MakeTab(const std::string& name, dv::Transform* parent, dv::Vector2 anchor, dv::Vector2 at,
                        dv::Vector2 size, const std::string& text, std::shared_ptr<dv::Sprite> icon,
                        float fontSize = 40.0f);

// A scroll view filling `box`: returns the content rectangle that holds the rows.
dv::ui::RectTransform* MakeScrollList(const std::string& name, dv::ui::RectTransform* box,
                                      dv::ui::ScrollRect** outScroll);

// A line of a table: an icon, a caption at the left and a value at the right; returns the value.
dv::ui::Text* MakeStatRow(const std::string& name, dv::Transform* parent, float y, float width,
                          std::shared_ptr<dv::Sprite> icon, const std::string& caption);

// A small rounded badge with an icon and a word (the carousel's marks), its top edge `at` from
// the parent's top.
dv::GameObject* MakeBadge(const std::string& name, dv::Transform* parent, dv::Vector2 at, dv::Color color,
                          std::shared_ptr<dv::Sprite> icon, const std::string& text);

}  // namespace content
