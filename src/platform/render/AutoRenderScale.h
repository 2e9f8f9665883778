#pragma once
// AutoRenderScale: the automatic mode of the render-scale setting. Fed the wall time of every
// frame, it lowers the resolution the 3D scene is drawn at (RenderSettings::renderScale) a
// step at a time while the frame rate stays under its target, as long as each step pays: a
// step down that does not make frames faster (on a software renderer, stretching the scene
// onto the window can cost as much as the pixels it saves) is undone, and not tried again for
// a while. Once the target has held for a while it tries a step back up; a step up that misses
// is undone and the next try waits twice as long (vsync hides how much time is to spare, so
// trying is the only way to know). The interface is drawn at full size whatever the scale.
//
//   dv::AutoRenderScale autoScale;                        // 60 fps, 0.5 ... 1
//   renderer.Settings().renderScale = autoScale.Update(frameSeconds);

#include <cstddef>
#include <vector>

namespace dv {

struct AutoRenderScaleSettings {
    float targetFps = 60.0f;
    float minScale = 0.5f;
    float maxScale = 1.0f;
    float step = 0.25f;
    // Frames judged together (their median counts, so a single slow frame changes nothing).
    size_t window = 30;
    // A window whose median frame time is over the target's by more than this share misses it.
    float slack = 0.05f;
    // A step down must make the median frame at least this share shorter, or it is undone.
    float minGain = 0.05f;
    // Seconds before a step is tried again in a direction that failed (doubling after each
    // failure up to maxHoldSeconds), and before a step up is tried at all.
    float holdSeconds = 3.0f;
    float maxHoldSeconds = 48.0f;
    // Longer frames are hitches (a scene loading, a shader compiling), not the frame rate.
    float ignoreAboveSeconds = 0.25f;
};

class AutoRenderScale {
public:
    explicit AutoRenderScale(AutoRenderScaleSettings settings = {});

    // The scale for the next frame.
    float Update(double frameSeconds);
    float scale() const { return scale_; }

private:
    enum class Trying { Nothing, Down, Up };
    void Judge(double median, double seconds);
    float Clamp(float scale) const;

    AutoRenderScaleSettings settings_;
    float scale_;
    std::vector<double> frames_;
    Trying trying_ = Trying::Nothing;
    float before_ = 1.0f;        // the scale before the step being tried
    double beforeMedian_ = 0.0;  // the median frame before a step down
    double heldFor_ = 0.0;       // seconds the target has held at this scale
    double holdUp_;              // seconds to hold before the next try up
    double holdDown_ = 0.0;      // seconds to wait before the next step down
    double downWait_;            // the wait after a step down that did not pay
};

}  // namespace dv
