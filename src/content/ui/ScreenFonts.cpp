#include "content/ui/ScreenFonts.h"

#include "content/ui/UiKit.h"
#include "platform/render/Font.h"
#include "platform/render/SceneDrawer.h"

namespace content::ui {

std::unique_ptr<dv::Font> AddScreenFonts(dv::SceneDrawer& drawer, std::string& outError, const std::string& boldPath) {
    std::unique_ptr<dv::Font> bold = dv::Font::Open(boldPath, outError);
    if (bold) drawer.AddFont(BOLD_FONT, bold.get());
    return bold;
}

}  // namespace content::ui
