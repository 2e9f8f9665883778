#include "platform/render/AutoRenderScale.h"

#include <gtest/gtest.h>

#include <functional>

namespace dv {
namespace {

// Plays `seconds` of frames whose length depends on the scale they are drawn at; the share
// of frames drawn at each scale is counted in `atFull` (scale 1).
float Play(AutoRenderScale& a, const std::function<double(float)>& frameAt, double seconds, double* atFull = nullptr) {
    int frames = 0, full = 0;
    for (double t = 0.0; t < seconds; ++frames) {
        const double f = frameAt(a.scale());
        full += a.scale() == 1.0f;
        t += f;
        a.Update(f);
    }
    if (atFull) *atFull = double(full) / frames;
    return a.scale();
}

// A GPU where pixels are the cost: 30 fps at full size, 97 fps at half.
double PixelBound(float s) { return s * s / 30.0 + 0.002; }
// A software renderer where stretching the scene costs about what the smaller scene saves.
double StretchBound(float s) { return s < 1.0f ? s * s / 40.0 + 1.0 / 80.0 : 1.0 / 40.0; }

TEST(AutoRenderScaleTest, StepsDownUntilTheTargetHoldsAndTriesUpLaterOn) {
    AutoRenderScale a;
    EXPECT_FLOAT_EQ(a.scale(), 1.0f);
    EXPECT_FLOAT_EQ(Play(a, PixelBound, 2.0), 0.5f) << "0.75 still misses 60 fps";
    // Tries of 0.75 miss, are undone and come ever more rarely: half gets nearly all frames.
    double atFull = 0.0;
    EXPECT_FLOAT_EQ(Play(a, PixelBound, 120.0, &atFull), 0.5f);
    EXPECT_EQ(atFull, 0.0);
}

TEST(AutoRenderScaleTest, AStepThatDoesNotPayIsUndone) {
    AutoRenderScale a;
    double atFull = 0.0;
    EXPECT_FLOAT_EQ(Play(a, StretchBound, 120.0, &atFull), 1.0f);
    EXPECT_GT(atFull, 0.95) << "lower scales are tried ever more rarely";
}

TEST(AutoRenderScaleTest, FastFramesKeepTheFullScaleAndHitchesChangeNothing) {
    AutoRenderScale a;
    EXPECT_FLOAT_EQ(Play(
                        a, [](float) { return 1.0 / 90.0; }, 30.0),
                    1.0f);
    for (int i = 0; i < 300; ++i) a.Update(i % 10 == 0 ? 1.0 / 40.0 : 1.0 / 90.0);  // a few slow ones
    a.Update(2.0);                                                                  // a scene loading
    a.Update(0.0);
    EXPECT_FLOAT_EQ(a.scale(), 1.0f);
}

TEST(AutoRenderScaleTest, ReturnsToFullScaleWhenTheLoadGoesAway) {
    AutoRenderScale a;
    ASSERT_FLOAT_EQ(Play(a, PixelBound, 2.0), 0.5f);
    EXPECT_FLOAT_EQ(Play(
                        a, [](float s) { return s * s / 80.0; }, 20.0),
                    1.0f);
}

}  // namespace
}  // namespace dv
