#include "content/ui/UiKit.h"

#include "content/ui/Icons.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/FocusScope.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/services/desktop/DialogLook.h"

#include <algorithm>

namespace content::ui {

dv::ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    auto* canvas = dv::GameObject::Create(name)->AddComponent<dv::ui::Canvas>();
    canvas->referenceResolution = {1920.0f, 1080.0f};
    canvas->matchWidthOrHeight = 1.0f;
    canvas->minimumWidth = LAYOUT_MIN_WIDTH;
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

dv::ui::RectTransform* Box(const std::string& name, dv::Transform* parent, dv::Vector2 anchor, dv::Vector2 position,
                           dv::Vector2 size) {
    // At an edge the box hangs from it; anywhere else it is centred on its anchor.
    auto pick = [](float a) { return a == 0.0f || a == 1.0f ? a : 0.5f; };
    return Box(name, parent, anchor, position, size, {pick(anchor.x), pick(anchor.y)});
}

dv::ui::RectTransform* Box(const std::string& name, dv::Transform* parent, dv::Vector2 anchor, dv::Vector2 position,
                           dv::Vector2 size, dv::Vector2 pivot) {
    auto* rt = dv::ui::RectTransform::Create(name, parent);
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

dv::ui::RectTransform* FillBox(const std::string& name, dv::Transform* parent, float inset) {
    auto* rt = dv::ui::RectTransform::Create(name, parent);
    rt->StretchToParent();
    rt->sizeDelta = {-2.0f * inset, -2.0f * inset};
    return rt;
}

dv::ui::Image* Picture(dv::ui::RectTransform* box, std::shared_ptr<dv::Sprite> sprite, dv::Color color, bool sliced,
                       bool catchesPointer) {
    auto* image = box->gameObject()->AddComponent<dv::ui::Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    image->type = sliced ? dv::ui::ImageType::Sliced : dv::ui::ImageType::Simple;
    image->preserveAspect = !sliced;
    image->raycastTarget = catchesPointer;
    return image;
}

dv::ui::Text* Label(dv::ui::RectTransform* box, const std::string& text, float fontSize, dv::Color color,
                    dv::ui::TextAlignment alignment, bool bold) {
    auto* label = box->gameObject()->AddComponent<dv::ui::Text>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    label->wordWrap = true;
    if (bold) label->font = BOLD_FONT;
    label->pictureSet = Icons::Get().inlinePictures;
    return label;
}

void UseGameFocusRing() {
    dv::ui::FocusRing& ring = dv::ui::focusRing();
    ring.color = Palette::GOLD;
    ring.thickness = 7.0f;
    ring.gap = 11.0f;
    ring.cornerRadius = 24.0f;  // the button picture's corner
    ring.glow = 14.0f;
    ring.pulse = 0.45f;
}

void UseGameDialogLook() {
    // Its pictures are painted when a window first shows, not before the game's first frame.
    dv::SetDialogLook(FillGameDialogLook);
}

void FillGameDialogLook(dv::DialogLook& look) {
    const Icons& icons = Icons::Get();
    look.panel = icons.panel;
    look.buttonFace = icons.button;
    look.backdrop = Palette::BACKDROP;
    look.card = Palette::CARD;
    look.title = Palette::WHITE;
    look.text = Palette::MUTED;
    look.accent = Palette::GOLD;
    look.primaryButton = Palette::GREEN;
    look.button = Palette::BLUE;
    look.quietButton = Palette::CARD_LIGHT;
    look.boldFont = BOLD_FONT;
    look.SetIcon(dv::DialogIcon::Copy, icons.copy);
    look.SetIcon(dv::DialogIcon::Picture, icons.picture);
    look.SetIcon(dv::DialogIcon::Folder, icons.folder);
    look.SetIcon(dv::DialogIcon::Mail, icons.mail);
    look.SetIcon(dv::DialogIcon::Star, icons.star);
    look.SetIcon(dv::DialogIcon::Close, icons.close);
}

dv::Color Shade(dv::Color c, float factor) {
    if (factor <= 1.0f) return {c.r * factor, c.g * factor, c.b * factor, c.a};
    const float t = std::min(1.0f, factor - 1.0f);
    return {c.r + (1.0f - c.r) * t, c.g + (1.0f - c.g) * t, c.b + (1.0f - c.b) * t, c.a};
}

ButtonParts MakeButton(const std::string& name, dv::Transform* parent, dv::Vector2 anchor, dv::Vector2 position,
                       dv::Vector2 size, dv::Color color, const std::string& text, std::shared_ptr<dv::Sprite> icon,
                       float fontSize) {
    const Icons& icons = Icons::Get();
    ButtonParts parts;
    parts.box = Box(name, parent, anchor, position, size);
    // The lip: the same shape a little lower and darker, so the face looks raised.
    const float lip = std::max(6.0f, size.y * 0.07f);
    auto* under = Box("Lip", parts.box->transform(), {0.5f, 0.5f}, {0.0f, -lip}, size);
    Picture(under, icons.button, Shade(color, 0.62f), true);
    auto* faceBox = FillBox("Face", parts.box->transform());
    parts.face = Picture(faceBox, icons.button, color, true, true);
    // A soft highlight across the upper half of the face.
    auto* shine = Box("Shine", faceBox->transform(), {0.5f, 1.0f}, {0.0f, -size.y * 0.08f},
                      {size.x - size.y * 0.35f, size.y * 0.34f});
    Picture(shine, icons.pill, {1.0f, 1.0f, 1.0f, 0.16f}, true);

    const bool hasText = !text.empty();
    if (icon) {
        const float side = size.y * 0.62f;
        const dv::Vector2 at =
            hasText ? dv::Vector2{size.y * 0.22f + side * 0.5f - size.x * 0.5f, 0.0f} : dv::Vector2{0, 0};
        auto* iconBox = Box("Icon", faceBox->transform(), {0.5f, 0.5f}, at, {side, side});
        parts.icon = Picture(iconBox, std::move(icon), Palette::WHITE);
    }
    if (hasText) {
        const float left = parts.icon ? size.y * 0.75f : size.y * 0.2f;
        auto* textBox = FillBox("Label", faceBox->transform());
        textBox->anchoredPosition = {left * 0.5f, 0.0f};
        textBox->sizeDelta = {-left - size.y * 0.2f, 0.0f};
        parts.label = Label(textBox, text, fontSize, Palette::WHITE);
    }

    parts.button = parts.box->gameObject()->AddComponent<dv::ui::Button>();
    parts.button->targetGraphic = parts.face;
    parts.button->colors.highlightedColor = {1.0f, 1.0f, 1.0f, 1.0f};
    parts.button->colors.pressedColor = {0.8f, 0.8f, 0.8f, 1.0f};
    return parts;
}

}  // namespace content::ui
