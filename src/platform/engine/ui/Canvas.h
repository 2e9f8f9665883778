#pragma once
// ui::Canvas: the root of a tree of UI widgets. It fills the window and scales its contents
// from a reference resolution: by the window's height by default (matchWidthOrHeight = 1), so
// a layout made for 1080 pixels high looks the same at 720 or 2160. A minimum width keeps a
// layout whole on a narrow window: where scaling by the height would leave fewer canvas units
// across than minimumWidth, the canvas scales by the width instead (and grows taller in canvas
// units), so whatever is laid out within that width stays on screen. Canvases draw in
// sortingOrder (then in the order they were enabled), each tree depth first: a parent before
// its children, siblings in order, so later means on top, and the pointer goes to the
// top-most. A Canvas below another Canvas adds nothing; only the top one counts.
//
// For the drawer: BuildDrawList() lays every canvas out and returns the visible graphics
// back to front with their screen rectangles, clip rectangles and pixel scale. The same walk
// lists the laid-out selectables and the open focus scopes (FocusScope.h), for keyboard
// navigation and the focus ring.
//
//   auto* root = dv::GameObject::Create("HUD");
//   auto* canvas = root->AddComponent<dv::ui::Canvas>();
//   canvas->referenceResolution = {1920, 1080};
//   for (const dv::ui::DrawItem& item : dv::ui::Canvas::BuildDrawList()) renderer.Draw(item);

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/Rect.h"

#include <vector>

namespace dv::ui {

class FocusScope;
class Graphic;
class Selectable;

// One graphic to draw, in draw order (back to front).
struct DrawItem {
    Graphic* graphic = nullptr;
    Rect rect;  // screen pixels, lower-left origin
    Rect clip;  // meaningful when clipped: RectMask rectangles above it
    bool clipped = false;
    Vector2 scale{1.0f, 1.0f};  // screen pixels per canvas unit (font sizes, borders)
    int canvasOrder = 0;        // the sortingOrder of its canvas
};

// One enabled selectable of the last walk, in draw order.
struct SelectableItem {
    Selectable* selectable = nullptr;
    Rect rect;                  // screen pixels, lower-left origin
    Vector2 scale{1.0f, 1.0f};  // screen pixels per canvas unit of its contents
    Rect clip;                  // meaningful when clipped: RectMask rectangles above it
    bool clipped = false;
    FocusScope* scope = nullptr;  // the innermost open scope on its object or above it, or null
    size_t drawIndex = 0;         // the draw list's index of its first graphic (or its children's)
};

class Canvas : public Component {
public:
    Vector2 referenceResolution{1920.0f, 1080.0f};
    // 0 scales by the window's width, 1 by its height, between blends them.
    float matchWidthOrHeight = 1.0f;
    // Canvas units the window always holds across; 0: no minimum.
    float minimumWidth = 0.0f;
    int sortingOrder = 0;

    // Screen pixels per canvas unit at the current window size (dv::Screen).
    float scaleFactor() const;
    // The whole window in screen pixels.
    Rect WorldRect() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Enabled top canvases in drawing order.
    static std::vector<Canvas*> ActiveCanvases();
    // Lays out every canvas and lists what to draw; valid until objects change.
    static const std::vector<DrawItem>& BuildDrawList();
    // Of the last BuildDrawList: the enabled selectables, and the open focus scopes bottom to
    // top (the last one is the top-most). Valid until objects change.
    static const std::vector<SelectableItem>& Selectables();
    static const std::vector<FocusScope*>& OpenScopes();

private:
    uint64_t enableSerial_ = 0;
};

// Clips the graphics below its object to its rectangle (the viewport of a scroll view), both
// for drawing and for the pointer.
class RectMask : public Component {};

}  // namespace dv::ui
