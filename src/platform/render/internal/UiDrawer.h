#pragma once
// UiDrawer: turns the engine's UI widgets into canvas drawing, once per frame, after the 3D
// scene: every active widget tree in hierarchy order, so later siblings draw over earlier ones.

#include "platform/render/Canvas.h"

namespace dv {

class Font;

class UiDrawer {
public:
    void SetFont(Font* font) { font_ = font; }
    Font* font() const { return font_; }
    void Draw(Canvas& canvas, int width, int height);

private:
    Font* font_ = nullptr;
};

}  // namespace dv
