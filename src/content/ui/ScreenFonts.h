#pragma once
// The faces the screens ask for by name: bold labels use BOLD_FONT ("bold"). The drawer
// falls back to its default face for a name it does not know, so the screens still read
// without this, only thinner. The font holds GPU pages: keep it alive, and end it, with the
// window's loop.
//
//   auto loop = dv::GameLoop::Create(engine, settings, err);
//   std::unique_ptr<dv::Font> bold = content::ui::AddScreenFonts(loop->drawer(), err);
//   if (!bold) dv::Log::Warning("screens without a bold face: {}", err);

#include <memory>
#include <string>

namespace dv {
class Font;
class SceneDrawer;
}  // namespace dv

namespace content::ui {

inline constexpr const char* BOLD_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Opens the bold face and registers it with the drawer; null (with the reason) when the
// face cannot be opened, leaving the drawer as it was.
std::unique_ptr<dv::Font> AddScreenFonts(dv::SceneDrawer& drawer, std::string& outError,
                                         const std::string& boldPath = BOLD_FONT_PATH);

}  // namespace content::ui
