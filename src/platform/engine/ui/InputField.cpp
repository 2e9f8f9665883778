#include "platform/engine/ui/InputField.h"

#include "platform/engine/Time.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/internal/Utf8.h"

#include <algorithm>
#include <cmath>

namespace dv::ui {
namespace {

bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

}  // namespace

bool InputField::Accepts(char32_t c, int at, const std::u32string& cur) const {
    // One-line field: no control characters, no line breaks.
    if (c < 0x20 || c == 0x7f) return false;
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password: return true;
        case ContentType::IntegerNumber:
            if (IsAsciiDigit(c)) return !(at == 0 && !cur.empty() && cur[0] == U'-');
            return c == U'-' && at == 0 && (cur.empty() || cur[0] != U'-');
        case ContentType::DecimalNumber:
            if (IsAsciiDigit(c)) return !(at == 0 && !cur.empty() && cur[0] == U'-');
            if (c == U'-') return at == 0 && (cur.empty() || cur[0] != U'-');
            return c == U'.' && cur.find(U'.') == std::u32string::npos && !(at == 0 && !cur.empty() && cur[0] == U'-');
        case ContentType::Alphanumeric: return IsAsciiDigit(c) || IsAsciiLetter(c);
        case ContentType::EmailAddress:
            return IsAsciiDigit(c) || IsAsciiLetter(c) ||
                   std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.@").find(c) != std::u32string_view::npos;
    }
    return false;
}

void InputField::SetText(std::string value) { Apply(std::move(value), true); }

void InputField::Apply(std::string value, bool notify) {
    // Filtered as if typed from an empty field, so code cannot store what a player could not type.
    const std::u32string in = internal::DecodeUtf8(value);
    const std::string before = text_;
    std::u32string kept;
    for (char32_t c : in) {
        if (characterLimit > 0 && static_cast<int>(kept.size()) >= characterLimit) break;
        if (Accepts(c, static_cast<int>(kept.size()), kept)) kept.push_back(c);
    }
    text_ = internal::EncodeUtf8(kept);
    caret_ = std::clamp(caret_, 0, static_cast<int>(kept.size()));
    RefreshShown();
    if (notify && text_ != before) onValueChanged.Invoke(text_);
}

void InputField::Type(std::string_view utf8) {
    if (readOnly) return;
    std::u32string cur = internal::DecodeUtf8(text_);
    bool changed = false;
    for (char32_t c : internal::DecodeUtf8(utf8)) {
        if (characterLimit > 0 && static_cast<int>(cur.size()) >= characterLimit) break;
        const int at = std::clamp(caret_, 0, static_cast<int>(cur.size()));
        if (!Accepts(c, at, cur)) continue;
        cur.insert(cur.begin() + at, c);
        caret_ = at + 1;
        changed = true;
    }
    if (!changed) return;
    text_ = internal::EncodeUtf8(cur);
    focusTime_ = Engine::Current().unscaledTime();
    RefreshShown();
    onValueChanged.Invoke(text_);
}

std::string InputField::shownText() const {
    if (contentType != ContentType::Password) return text_;
    const size_t n = internal::DecodeUtf8(text_).size();
    std::string out;
    for (size_t i = 0; i < n; ++i) internal::AppendUtf8(out, asteriskChar);
    return out;
}

bool InputField::caretVisible() const {
    if (!focused_ || readOnly) return false;
    if (caretBlinkRate <= 0.0f) return true;
    const double since = Engine::Current().unscaledTime() - focusTime_;
    // On for the first half of each blink, starting on.
    return std::fmod(since * caretBlinkRate, 1.0) < 0.5;
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !interactable) return;
    EventSystem::SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (EventSystem::focused() == this) EventSystem::SetFocus(nullptr);
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::OnFocus() {
    focused_ = true;
    caret_ = static_cast<int>(internal::DecodeUtf8(text_).size());
    focusTime_ = Engine::Current().unscaledTime();
}

void InputField::OnBlur() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnFocusedFrame() {
    if (!interactable) {
        DeactivateInputField();
        return;
    }
    // Copy: a listener may type into another field or end this edit.
    const std::vector<KeyboardEvent> events = Input::keyboardEventsThisFrame();
    for (const KeyboardEvent& e : events) {
        if (!focused_) return;
        if (e.IsText()) {
            Type(e.text);
            continue;
        }
        if (!e.down) continue;
        const int length = static_cast<int>(internal::DecodeUtf8(text_).size());
        switch (e.key) {
            case Key::Backspace:
                if (!readOnly && caret_ > 0) {
                    std::u32string cur = internal::DecodeUtf8(text_);
                    cur.erase(cur.begin() + (caret_ - 1));
                    --caret_;
                    text_ = internal::EncodeUtf8(cur);
                    RefreshShown();
                    onValueChanged.Invoke(text_);
                }
                break;
            case Key::Delete:
                if (!readOnly && caret_ < length) {
                    std::u32string cur = internal::DecodeUtf8(text_);
                    cur.erase(cur.begin() + caret_);
                    text_ = internal::EncodeUtf8(cur);
                    RefreshShown();
                    onValueChanged.Invoke(text_);
                }
                break;
            case Key::Left: caret_ = std::max(0, caret_ - 1); break;
            case Key::Right: caret_ = std::min(length, caret_ + 1); break;
            case Key::Home: caret_ = 0; break;
            case Key::End: caret_ = length; break;
            case Key::Return:
            case Key::Escape: DeactivateInputField(); return;
            default: break;
        }
        focusTime_ = Engine::Current().unscaledTime();
    }
}

void InputField::OnEnable() { RefreshShown(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::RefreshShown() {
    if (Text* t = textComponent.get()) {
        t->richText = false;
        t->SetText(shownText());
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

}  // namespace dv::ui
