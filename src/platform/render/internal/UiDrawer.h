#pragma once
// UiDrawer: turns the engine's UI graphics into canvas drawing, once per frame, after the 3D
// scene, in the order of the UI's draw list (back to front). It keeps a GPU copy of every UI
// texture it has drawn, re-uploaded when the texture's pixels change and released once the
// texture is gone, and draws the caret of the focused text field and the keyboard focus ring
// (FocusRingDrawer).

#include "platform/render/Canvas.h"
#include "platform/render/SpriteSet.h"
#include "platform/render/internal/FocusRingDrawer.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dv {

class Font;
class Texture;
class Sprite;
class Texture2D;

namespace ui {
class Image;
class InputField;
class Text;
struct DrawItem;
}  // namespace ui

class UiDrawer {
public:
    UiDrawer();
    ~UiDrawer();

    void SetFont(Font* font) { font_ = font; }
    Font* font() const { return font_; }
    // A face text labels can ask for by name (ui::Text::font); unknown names use the default.
    void AddFont(const std::string& name, Font* font) { namedFonts_[name] = font; }

    void Draw(Canvas& canvas, int width, int height);
    size_t textureCount() const { return textures_.size(); }
    // Lets go of the GPU copies of pictures nobody holds any more (also done now and then).
    void ReleaseGone();

private:
    struct CachedTexture {
        std::weak_ptr<Texture2D> source;
        std::unique_ptr<Texture> gpu;
        uint64_t revision = 0;
    };
    // The part of a sprite that holds ink, as fractions of its rectangle (top-down).
    struct Ink {
        uint64_t revision = 0;
        float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
        bool empty = false;
    };
    struct InkKey {
        uint64_t texture;
        float x, y, width, height;
        bool operator==(const InkKey&) const = default;
    };
    struct InkKeyHash {
        size_t operator()(const InkKey& k) const;
    };
    const Texture* Upload(const std::shared_ptr<Texture2D>& texture);
    const Ink& InkOf(const Sprite& sprite);
    void DrawImage(Canvas& canvas, const ui::Image& image, const ui::DrawItem& item, const PixelRect& rect);
    void DrawText(Canvas& canvas, const ui::Text& text, const ui::DrawItem& item, const PixelRect& rect);

    Font* font_ = nullptr;
    std::map<std::string, Font*, std::less<>> namedFonts_;
    std::unordered_map<uint64_t, CachedTexture> textures_;
    std::unordered_map<InkKey, Ink, InkKeyHash> inks_;
    SpriteSet pictures_;
    std::vector<const ui::InputField*> caretFields_;  // focused fields whose caret shows now
    FocusRingDrawer focusRing_;
    uint64_t frame_ = 0;
};

}  // namespace dv
