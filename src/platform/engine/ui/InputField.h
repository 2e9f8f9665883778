#pragma once
// ui::InputField: a one-line text field. A press on it gives it the keyboard focus; it then
// takes typed text from the keyboard events of the frame (dv::Input::keyboardEventsThisFrame),
// Backspace/Delete, Left/Right/Home/End move the caret, Return or Escape or a press elsewhere
// ends editing and raises onEndEdit with the text. Every change raises onValueChanged.
// characterLimit counts characters (UTF-8 code points); 0 is no limit. contentType filters what
// may be typed; Password shows asteriskChar for each character. The field writes what is
// shown into textComponent (rich text off, so typed tags stay text) and shows placeholder
// while empty; a drawer puts the caret before character caretPosition() of shownText() while
// caretVisible().
//
//   nameField->contentType = dv::ui::ContentType::Standard;
//   nameField->characterLimit = 20;
//   nameField->onEndEdit.AddListener(view, &LoginWindowView::OnNameEntered);
//   passwordField->contentType = dv::ui::ContentType::Password;

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Selectable.h"

#include <cstdint>
#include <string>

namespace dv::ui {

class Text;
class Graphic;

enum class ContentType : uint8_t { Standard, Password, IntegerNumber, DecimalNumber, Alphanumeric, EmailAddress };

class InputField : public Selectable {
public:
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    ContentType contentType = ContentType::Standard;
    char32_t asteriskChar = U'*';
    int characterLimit = 0;
    bool readOnly = false;
    float caretBlinkRate = 0.85f;  // blinks per second, on unscaled time
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;

    const std::string& text() const { return text_; }
    // Replaces the text (filtered and cut to the limit), raising onValueChanged if it changed.
    void SetText(std::string value);
    // The text as shown: masked for passwords.
    std::string shownText() const;

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // In characters (code points) from the start, 0 ... length.
    int caretPosition() const { return caret_; }
    bool caretVisible() const;

    bool TakesFocus() const override { return true; }
    void OnPointerClick(const PointerEvent&) override;
    void OnFocus() override;
    void OnBlur() override;
    void OnFocusedFrame() override;
    void OnDisable() override;
    void OnEnable() override;

    // Inserts typed text at the caret as a player's typing would (filters, limit).
    void Type(std::string_view utf8);

private:
    void Apply(std::string value, bool notify);
    void RefreshShown();
    bool Accepts(char32_t c, int at, const std::u32string& current) const;
    std::string text_;
    int caret_ = 0;
    bool focused_ = false;
    double focusTime_ = 0.0;
};

}  // namespace dv::ui
