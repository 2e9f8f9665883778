#include "platform/engine/ui/Text.h"

namespace dv::ui {
namespace {

constexpr std::string_view SPRITE_TAG = "<sprite=";
// More digits than this cannot be a picture number of any set; the tag stays text.
constexpr size_t SPRITE_MAX_DIGITS = 6;

// The picture number of a well-formed tag at text[at], and where the tag ends; -1 otherwise.
int TagAt(std::string_view text, size_t at, size_t& outEnd) {
    if (text.compare(at, SPRITE_TAG.size(), SPRITE_TAG) != 0) return -1;
    size_t i = at + SPRITE_TAG.size();
    int value = 0;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (++digits > SPRITE_MAX_DIGITS) return -1;
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (digits == 0 || i >= text.size() || text[i] != '>') return -1;
    outEnd = i + 1;
    return value;
}

}  // namespace

std::vector<TextRun> Text::ParseRuns(std::string_view text) {
    std::vector<TextRun> runs;
    std::string plain;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = 0;
        const int sprite = text[i] == '<' ? TagAt(text, i, end) : -1;
        if (sprite >= 0) {
            if (!plain.empty()) runs.push_back({std::move(plain), -1});
            plain.clear();
            runs.push_back({{}, sprite});
            i = end;
        } else {
            plain.push_back(text[i]);
            ++i;
        }
    }
    if (!plain.empty()) runs.push_back({std::move(plain), -1});
    return runs;
}

void Text::SetText(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    runsValid_ = false;
}

const std::vector<TextRun>& Text::runs() const {
    if (!runsValid_ || runsRich_ != richText) {
        if (richText) {
            runs_ = ParseRuns(text_);
        } else {
            runs_.clear();
            if (!text_.empty()) runs_.push_back({text_, -1});
        }
        runsValid_ = true;
        runsRich_ = richText;
    }
    return runs_;
}

}  // namespace dv::ui
