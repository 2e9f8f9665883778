#pragma once
// DialogLook: how the windows the platform shows over the game look (the share sheet, the
// review prompt): their pictures, colours and fonts. The platform offers the windows; the game
// gives them its look once, at start-up, as it does the focus ring's. Unset pictures leave
// plain rectangles and unset icons leave the buttons' words alone.
//
//   dv::DialogLook& look = dv::dialogLook();
//   look.panel = icons.panel;
//   look.icons[dv::DialogIcon::Copy] = icons.copy;

#include "platform/engine/Math.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace dv {

class Sprite;
namespace ui {
struct PictureSet;
}

enum class DialogIcon { Copy, Picture, Folder, Mail, Star, Close, Count };

struct DialogLook {
    // 9-slice pictures, white so the colours below tint them.
    std::shared_ptr<Sprite> panel;  // the window's card
    std::shared_ptr<Sprite> buttonFace;
    Color backdrop{0.03f, 0.04f, 0.10f, 0.62f};
    Color card{0.16f, 0.22f, 0.42f, 0.97f};
    Color title{1.0f, 1.0f, 1.0f, 1.0f};
    Color text{0.72f, 0.77f, 0.90f, 1.0f};
    Color accent{1.0f, 0.81f, 0.19f, 1.0f};  // links and good news
    Color problem{1.0f, 0.55f, 0.5f, 1.0f};  // a line saying what went wrong
    Color primaryButton{0.27f, 0.78f, 0.33f, 1.0f};
    Color button{0.22f, 0.56f, 0.96f, 1.0f};
    Color quietButton{0.24f, 0.32f, 0.58f, 1.0f};
    Color buttonText{1.0f, 1.0f, 1.0f, 1.0f};
    std::string boldFont;  // empty: the renderer's default face
    std::array<std::shared_ptr<Sprite>, static_cast<size_t>(DialogIcon::Count)> icons{};

    const std::shared_ptr<Sprite>& Icon(DialogIcon icon) const { return icons[static_cast<size_t>(icon)]; }
    void SetIcon(DialogIcon icon, std::shared_ptr<Sprite> sprite) {
        icons[static_cast<size_t>(icon)] = std::move(sprite);
    }
};

// The look every platform window takes (main thread, like the rest of the UI).
DialogLook& dialogLook();
// Gives the look by a function run the first time a window asks for it (on the next call of
// dialogLook()), for a look whose pictures take time to make: start-up does not wait for them.
void SetDialogLook(std::function<void(DialogLook&)> fill);

}  // namespace dv
