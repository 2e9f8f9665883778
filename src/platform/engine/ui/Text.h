#pragma once
// ui::Text: a text label. fontSize is in canvas units (a drawer multiplies it by the draw
// item's scale); `font` names a font the renderer knows, empty for its default. Rich text:
// the tag "<sprite=N>" shows picture N of the label's pictureSet inline, as tall as a line;
// a tag that is not exactly "<sprite=" digits ">" is ordinary text, and a picture number the
// set does not have shows nothing. runs() is the text cut into plain pieces and pictures.
// Labels let the pointer through by default (raycastTarget = false).
//
//   auto* label = go->AddComponent<dv::ui::Text>();
//   label->SetText("Send you 150<sprite=1>!");   // runs: "Send you 150", picture 1, "!"
//   label->fontSize = 48;
//   label->alignment = dv::ui::TextAlignment::MiddleCenter;
//   label->pictureSet = icons;                     // shared by every label that uses it

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Sprite.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dv::ui {

enum class TextAlignment : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
// 0 left, 1 centre, 2 right; and 0 top, 1 middle, 2 bottom.
inline int HorizontalOf(TextAlignment a) { return static_cast<int>(a) % 3; }
inline int VerticalOf(TextAlignment a) { return static_cast<int>(a) / 3; }

// Numbered pictures for "<sprite=N>": picture N is pictures[N].
struct PictureSet {
    std::vector<std::shared_ptr<Sprite>> pictures;
    const Sprite* Get(int index) const {
        return index >= 0 && static_cast<size_t>(index) < pictures.size() ? pictures[static_cast<size_t>(index)].get()
                                                                          : nullptr;
    }
};

// A piece of a label: plain text (sprite < 0) or one picture.
struct TextRun {
    std::string text;
    int sprite = -1;
    bool IsSprite() const { return sprite >= 0; }
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    float fontSize = 36.0f;
    std::string font;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wordWrap = true;
    // Off: tags are shown as typed (text fields turn it off for what players type).
    bool richText = true;
    std::shared_ptr<const PictureSet> pictureSet;

    const std::string& text() const { return text_; }
    void SetText(std::string value);
    // The text cut into runs (one plain run when richText is off).
    const std::vector<TextRun>& runs() const;

    GraphicKind kind() const override { return GraphicKind::Text; }

    // Plain pieces and "<sprite=N>" pictures; adjacent plain text is one run.
    static std::vector<TextRun> ParseRuns(std::string_view text);

private:
    std::string text_;
    mutable std::vector<TextRun> runs_;
    mutable bool runsValid_ = true;
    mutable bool runsRich_ = true;
};

}  // namespace dv::ui
