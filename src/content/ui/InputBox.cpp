#include "content/ui/InputBox.h"

#include "content/ui/Icons.h"
#include "content/ui/UiKit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace content::ui {

dv::ui::InputField* MakeInputField(const std::string& name, dv::Transform* parent, dv::Vector2 anchor,
                                   dv::Vector2 position, dv::Vector2 size, const std::string& placeholder,
                                   dv::ui::ContentType type, int characterLimit) {
    auto* box = Box(name, parent, anchor, position, size);
    dv::ui::Image* face = Picture(box, Icons::Get().button, {0.09f, 0.12f, 0.28f, 0.95f}, true, true);
    auto* field = box->gameObject()->AddComponent<dv::ui::InputField>();
    field->targetGraphic = face;
    field->colors.normalColor = {0.8f, 0.8f, 0.85f, 1.0f};
    field->colors.highlightedColor = {1.0f, 1.0f, 1.0f, 1.0f};
    field->contentType = type;
    field->characterLimit = characterLimit;
    auto* inner = FillBox("Text", box->transform());
    inner->sizeDelta = {-56.0f, -16.0f};
    dv::ui::Text* text = Label(inner, "", 42.0f, Palette::WHITE, dv::ui::TextAlignment::MiddleLeft, false);
    text->richText = false;
    text->wordWrap = false;
    field->textComponent = text;
    auto* hint = FillBox("Placeholder", box->transform());
    hint->sizeDelta = {-56.0f, -16.0f};
    dv::ui::Text* shown =
        Label(hint, placeholder, 40.0f, {0.6f, 0.65f, 0.8f, 0.8f}, dv::ui::TextAlignment::MiddleLeft, false);
    field->placeholder = shown;
    return field;
}

}  // namespace content::ui
