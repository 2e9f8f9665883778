#include "content/menu/MenuWidgets.h"

#include "content/anim/Controllers.h"
#include "content/menu/MenuLook.h"
#include "content/ui/Icons.h"
#include "content/ui/ListStack.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/Ui.h"

namespace content {

using namespace content::ui;
using dv::Vector2;
using dv::ui::TextAlignment;

MenuWindow MakeWindow(const std::string& name, dv::Transform* parent, const std::string& title,
                      const std::string& message, Vector2 size) {
    const Icons& icons = Icons::Get();
    MenuWindow w;
    auto* screen = FillBox(name, parent);
    Picture(screen, nullptr, Palette::BACKDROP, false, true);
    w.root = screen->gameObject();
    w.card = Box("Card", screen->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    Picture(w.card, icons.panel, Palette::CARD, true);
    w.title = Label(Box("Title", w.card->transform(), {0.5f, 1.0f}, {0.0f, -30.0f}, {size.x - 80.0f, 96.0f}), title,
                    62.0f, Palette::WHITE);
    w.message =
        Label(Box("Message", w.card->transform(), {0.5f, 0.5f}, {0.0f, 30.0f}, {size.x - 100.0f, size.y - 320.0f}),
              message, 40.0f, Palette::MUTED, TextAlignment::MiddleCenter, false);
    w.root->SetActive(false);
    return w;
}

void WindowKeys(const MenuWindow& w, dv::ui::Button* main, dv::ui::Button* back) {
    auto* scope = w.root->GetComponent<dv::ui::FocusScope>();
    if (!scope) scope = w.root->AddComponent<dv::ui::FocusScope>();
    scope->defaultSelectable = main;
    scope->backButton = back;
}

ButtonParts WindowButton(const MenuWindow& w, const std::string& name, const std::string& text, dv::Color color,
                         int slot, std::shared_ptr<dv::Sprite> icon) {
    const float width = slot == 0 ? 380.0f : 330.0f;
    return MakeButton(name, w.card->transform(), {0.5f, 0.0f}, {190.0f * static_cast<float>(slot), 90.0f},
                      {width, 116.0f}, color, text, std::move(icon), 48.0f);
}

ButtonParts MakeTab(const std::string& name, dv::Transform* parent, Vector2 anchor, Vector2 at, Vector2 size,
                    const std::string& text, std::shared_ptr<dv::Sprite> icon, float fontSize) {
    // Flatter than a button (a face, an icon and a word): a row of them is drawn every frame.
    const Icons& icons = Icons::Get();
    ButtonParts tab;
    tab.box = Box(name, parent, anchor, at, size);
    tab.face = Picture(tab.box, icons.button, Palette::BLUE, true, true);
    const float side = size.y * 0.56f;
    auto* iconBox = Box("Icon", tab.box->transform(), {0.0f, 0.5f}, {size.y * 0.24f, 0.0f}, {side, side}, {0.0f, 0.5f});
    tab.icon = Picture(iconBox, std::move(icon), Palette::WHITE);
    auto* textBox = FillBox("Label", tab.box->transform());
    const float left = size.y * 0.24f + side;
    textBox->anchoredPosition = {left * 0.5f, 0.0f};
    textBox->sizeDelta = {-left - size.y * 0.1f, 0.0f};
    tab.label = Label(textBox, text, fontSize, Palette::WHITE);
    tab.button = tab.box->gameObject()->AddComponent<dv::ui::Button>();
    tab.button->targetGraphic = tab.face;
    // The look follows "open", not the button's state: every tab is not interactable during
    // a switch, and must not grey out for it.
    tab.button->colors.disabledColor = Palette::WHITE;
    tab.button->colors.highlightedColor = {1.0f, 1.0f, 1.0f, 1.0f};
    tab.button->colors.pressedColor = {0.8f, 0.8f, 0.8f, 1.0f};
    auto* anim = tab.box->gameObject()->AddComponent<dv::Animator>();
    anim->SetController(Controllers::TabButton());
    auto* look = tab.box->gameObject()->AddComponent<TabLook>();
    look->animator = anim;
    look->face = tab.face;
    look->label = tab.label;
    look->openColor = Palette::BLUE;
    look->closedColor = Palette::CARD_LIGHT;
    return tab;
}

dv::ui::RectTransform* MakeScrollList(const std::string& name, dv::ui::RectTransform* box,
                                      dv::ui::ScrollRect** outScroll) {
    auto* viewport = FillBox(name, box->transform());
    // The viewport takes the pointer everywhere in it, so a drag between rows still scrolls.
    Picture(viewport, nullptr, {0.0f, 0.0f, 0.0f, 0.0f}, false, true);
    viewport->gameObject()->AddComponent<dv::ui::RectMask>();
    auto* scroll = viewport->gameObject()->AddComponent<dv::ui::ScrollRect>();
    auto* content = dv::ui::RectTransform::Create("Content", viewport->transform());
    content->anchorMin = {0.0f, 1.0f};
    content->anchorMax = {1.0f, 1.0f};
    content->pivot = {0.5f, 1.0f};
    content->sizeDelta = {0.0f, 0.0f};
    content->gameObject()->AddComponent<ListStack>();
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->scrollSensitivity = 60.0f;
    if (outScroll) *outScroll = scroll;
    return content;
}

dv::ui::Text* MakeStatRow(const std::string& name, dv::Transform* parent, float y, float width,
                          std::shared_ptr<dv::Sprite> icon, const std::string& caption) {
    const Icons& icons = Icons::Get();
    auto* row = Box(name, parent, {0.5f, 1.0f}, {0.0f, y}, {width, 92.0f});
    Picture(row, icons.pill, {0.05f, 0.07f, 0.18f, 0.45f}, true);
    Picture(Box("Icon", row->transform(), {0.0f, 0.5f}, {20.0f, 0.0f}, {68.0f, 68.0f}, {0.0f, 0.5f}), std::move(icon),
            Palette::WHITE);
    Label(Box("Caption", row->transform(), {0.0f, 0.5f}, {110.0f, 0.0f}, {width * 0.6f, 76.0f}, {0.0f, 0.5f}), caption,
          40.0f, Palette::MUTED, TextAlignment::MiddleLeft);
    return Label(Box("Value", row->transform(), {1.0f, 0.5f}, {-34.0f, 0.0f}, {width * 0.36f, 80.0f}, {1.0f, 0.5f}),
                 "0", 52.0f, Palette::WHITE, TextAlignment::MiddleRight);
}

dv::GameObject* MakeBadge(const std::string& name, dv::Transform* parent, Vector2 at, dv::Color color,
                          std::shared_ptr<dv::Sprite> icon, const std::string& text) {
    const Icons& icons = Icons::Get();
    // Hung from the top, under the name it marks, at any window shape; wide enough for its
    // word on one line at the small sizes of a narrow window.
    auto* badge = Box(name, parent, {0.5f, 1.0f}, at, {300.0f, 72.0f});
    Picture(badge, icons.pill, color, true);
    Picture(Box("Icon", badge->transform(), {0.0f, 0.5f}, {14.0f, 0.0f}, {52.0f, 52.0f}, {0.0f, 0.5f}), std::move(icon),
            Palette::WHITE);
    auto* label = FillBox("Text", badge->transform());
    label->anchoredPosition = {30.0f, 0.0f};
    label->sizeDelta = {-80.0f, 0.0f};
    Label(label, text, 36.0f, Palette::WHITE);
    badge->gameObject()->SetActive(false);
    return badge->gameObject();
}

}  // namespace content
