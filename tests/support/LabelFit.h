#pragma once
// Labels that do not fit on one line: each label of every button on screen, or of any object
// (a badge, a mark), laid out the way the renderer lays it (the face it names, its size in
// pixels, its box on the screen now). Metrics need no window, so a headless scene can be checked at any window shape.
//
//   for (const std::string& wrapped : dv::test::WrappedButtonLabels()) ADD_FAILURE() << wrapped;
//   dv::test::AddWrappedLabels(badge, "SelectedMark", wrapped);

#include "content/ui/ScreenFonts.h"
#include "content/ui/UiKit.h"
#include "platform/engine/Core.h"
#include "platform/engine/ui/Ui.h"
#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"

#include <memory>
#include <string>
#include <vector>

namespace dv::test {

// The labels below `root` (its own included) that take more than one line, named after `who`.
inline void AddWrappedLabels(GameObject* root, const std::string& who, std::vector<std::string>& wrapped) {
    static std::string err;
    static const std::unique_ptr<Font> regular = Font::Open(Font::DEFAULT_PATH, err);
    static const std::unique_ptr<Font> bold = Font::Open(content::ui::BOLD_FONT_PATH, err);
    if (!regular || !bold) {
        wrapped.push_back("no face to measure with: " + err);
        return;
    }
    for (ui::Text* text : root->GetComponentsInChildren<ui::Text>()) {
        if (!text->isActiveAndEnabled() || text->text().empty() || !text->wordWrap) continue;
        const ui::RectTransform* box = ui::RectTransform::Of(text->gameObject());
        const ui::Rect r = box->WorldRect();
        TextStyle style;
        style.font = text->font == content::ui::BOLD_FONT ? bold.get() : regular.get();
        style.size = text->fontSize * box->PixelScale().y;
        style.pictureTags = text->richText;
        const TextLayoutResult laid = TextLayout::Layout(text->text(), style, {r.x, r.y, r.width, r.height});
        if (laid.lineCount > 1)
            wrapped.push_back(who + " \"" + text->text() + "\" takes " + std::to_string(laid.lineCount) + " lines in " +
                              std::to_string(int(r.width)) + " pixels");
    }
}

inline std::vector<std::string> WrappedButtonLabels() {
    std::vector<std::string> wrapped;
    for (ui::Button* button : FindObjectsOfType<ui::Button>()) {
        if (!button->isActiveAndEnabled()) continue;
        AddWrappedLabels(button->gameObject(), button->gameObject()->name, wrapped);
    }
    return wrapped;
}

}  // namespace dv::test
