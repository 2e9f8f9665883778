#include "platform/services/desktop/internal/DialogKit.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace dv {

namespace {
std::function<void(DialogLook&)>& PendingLook() {
    static std::function<void(DialogLook&)> fill;
    return fill;
}
}  // namespace

DialogLook& dialogLook() {
    static DialogLook look;
    if (PendingLook()) {
        const std::function<void(DialogLook&)> fill = std::move(PendingLook());
        PendingLook() = nullptr;
        fill(look);
    }
    return look;
}

void SetDialogLook(std::function<void(DialogLook&)> fill) { PendingLook() = std::move(fill); }

namespace dialog {

Window MakeWindow(const std::string& name, Vector2 cardSize) {
    const DialogLook& look = dialogLook();
    Window w;
    w.root = GameObject::Create(name);
    auto* canvas = w.root->AddComponent<ui::Canvas>();
    canvas->referenceResolution = {1920.0f, 1080.0f};
    canvas->matchWidthOrHeight = 1.0f;
    // The card keeps a margin on the narrowest window.
    canvas->minimumWidth = cardSize.x + 160.0f > 1440.0f ? cardSize.x + 160.0f : 1440.0f;
    canvas->sortingOrder = SORTING_ORDER;

    // The backdrop darkens the game and takes every press outside the card; the keys never
    // focus it.
    auto* backdrop = ui::RectTransform::Create("Backdrop", w.root->transform());
    backdrop->StretchToParent();
    auto* shade = backdrop->gameObject()->AddComponent<ui::Image>();
    shade->color = look.backdrop;
    shade->raycastTarget = true;
    w.backdrop = backdrop->gameObject()->AddComponent<ui::Button>();
    w.backdrop->targetGraphic = shade;
    w.backdrop->navigation.mode = ui::NavigationMode::None;
    w.backdrop->colors.highlightedColor = w.backdrop->colors.pressedColor = w.backdrop->colors.normalColor;

    w.card = Box(name + "Card", w.root->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, cardSize);
    ui::Image* face = Picture(w.card, look.panel, look.card, true);
    face->raycastTarget = true;  // a press on the card is not a press outside it
    return w;
}

ui::RectTransform* Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rt = ui::RectTransform::Create(name, parent);
    rt->anchorMin = rt->anchorMax = anchor;
    auto pick = [](float a) { return a == 0.0f || a == 1.0f ? a : 0.5f; };
    rt->pivot = {pick(anchor.x), pick(anchor.y)};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

ui::Text* Label(ui::RectTransform* box, const std::string& text, float fontSize, Color color,
                ui::TextAlignment alignment, bool bold) {
    auto* label = box->gameObject()->AddComponent<ui::Text>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    label->wordWrap = true;
    label->richText = false;  // the texts shown are the game's or the player's, never markup
    if (bold) label->font = dialogLook().boldFont;
    return label;
}

ui::Image* Picture(ui::RectTransform* box, std::shared_ptr<Sprite> sprite, Color color, bool sliced) {
    auto* image = box->gameObject()->AddComponent<ui::Image>();
    const bool hasSprite = sprite != nullptr;
    image->sprite = std::move(sprite);
    image->color = color;
    image->type = sliced && hasSprite ? ui::ImageType::Sliced : ui::ImageType::Simple;
    image->preserveAspect = !sliced;
    image->raycastTarget = false;
    return image;
}

namespace {

ButtonParts Face(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                 Color color) {
    ButtonParts parts;
    ui::RectTransform* box = Box(name, parent, anchor, position, size);
    ui::Image* face = Picture(box, dialogLook().buttonFace, color, true);
    face->raycastTarget = true;
    parts.button = box->gameObject()->AddComponent<ui::Button>();
    parts.button->targetGraphic = face;
    parts.button->colors.highlightedColor = {1.0f, 1.0f, 1.0f, 1.0f};
    parts.button->colors.normalColor = {0.92f, 0.92f, 0.92f, 1.0f};
    parts.button->colors.pressedColor = {0.75f, 0.75f, 0.75f, 1.0f};
    return parts;
}

}  // namespace

ButtonParts MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                       Color color, const std::string& text, DialogIcon icon, float fontSize) {
    const DialogLook& look = dialogLook();
    ButtonParts parts = Face(name, parent, anchor, position, size, color);
    Transform* box = parts.button->transform();
    float left = size.y * 0.25f;
    if (icon != DialogIcon::Count && look.Icon(icon)) {
        const float side = size.y * 0.6f;
        auto* iconBox = Box("Icon", box, {0.0f, 0.5f}, {size.y * 0.22f, 0.0f}, {side, side});
        Picture(iconBox, look.Icon(icon), look.buttonText, false);
        left = size.y * 0.22f + side + size.y * 0.12f;
    }
    auto* textBox = ui::RectTransform::Create("Label", box);
    textBox->StretchToParent();
    textBox->anchoredPosition = {(left - size.y * 0.25f) * 0.5f, 0.0f};
    textBox->sizeDelta = {-(left + size.y * 0.25f), 0.0f};
    parts.label = Label(textBox, text, fontSize, look.buttonText, ui::TextAlignment::MiddleCenter, true);
    return parts;
}

ButtonParts MakeTile(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                     Color color, const std::string& text, DialogIcon icon, float fontSize) {
    const DialogLook& look = dialogLook();
    ButtonParts parts = Face(name, parent, anchor, position, size, color);
    Transform* box = parts.button->transform();
    const bool hasIcon = icon != DialogIcon::Count && look.Icon(icon);
    if (hasIcon) {
        const float side = size.y * 0.42f;
        Picture(Box("Icon", box, {0.5f, 1.0f}, {0.0f, -size.y * 0.12f}, {side, side}), look.Icon(icon), look.buttonText,
                false);
    }
    const float textHeight = hasIcon ? size.y * 0.36f : size.y * 0.8f;
    auto* textBox = Box("Label", box, {0.5f, hasIcon ? 0.0f : 0.5f}, {0.0f, hasIcon ? size.y * 0.08f : 0.0f},
                        {size.x - 20.0f, textHeight});
    parts.label = Label(textBox, text, fontSize, look.buttonText, ui::TextAlignment::MiddleCenter, true);
    parts.label->wordWrap = false;
    return parts;
}

}  // namespace dialog
}  // namespace dv
