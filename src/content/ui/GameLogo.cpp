#include "content/ui/GameLogo.h"

#include "content/ui/Icons.h"
#include "content/ui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RectTransform.h"

namespace content::ui {

dv::GameObject* MakeGameLogo(const std::string& name, dv::Transform* parent, dv::Vector2 anchor, dv::Vector2 position,
                             dv::Vector2 size) {
    auto* box = Box(name, parent, anchor, position, size);
    // A dark pill behind it, so the gold reads over any screen.
    Picture(box, Icons::Get().pill, Palette::SHADE, true);
    const float side = size.y * 0.8f;
    const float word = size.y * 4.3f;  // "DRONVIK" in bold at 0.7 of the height is about this wide
    const float left = -(side + size.y * 0.15f + word) * 0.5f;
    Picture(Box("Face", box->transform(), {0.5f, 0.5f}, {left + side * 0.5f, 0.0f}, {side, side}),
            Icons::Get().infected, Palette::WHITE);
    auto* text =
        Box("Name", box->transform(), {0.5f, 0.5f}, {left + side + size.y * 0.15f + word * 0.5f, 0.0f}, {word, size.y});
    Label(text, "DRONVIK", size.y * 0.7f, Palette::GOLD)->wordWrap = false;
    box->gameObject()->SetActive(false);
    return box->gameObject();
}

}  // namespace content::ui
