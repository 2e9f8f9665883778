#include "platform/render/CameraView.h"
#include "platform/render/CurvedWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dv {
namespace {

constexpr int W = 320, H = 240;

// Catches a wrong handedness or a flipped axis: the engine's +x is right, +y up, +z ahead.
TEST(CameraViewTest, AxesLandOnTheExpectedSideOfTheScreen) {
    CameraView cam{.position = {0, 0, 0}};
    Vector3 ahead = cam.WorldToScreen({0, 0, 10}, W, H);
    EXPECT_NEAR(ahead.x, W / 2.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, H / 2.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(cam.WorldToScreen({1, 0, 10}, W, H).x, W / 2.0f);
    EXPECT_LT(cam.WorldToScreen({0, 1, 10}, W, H).y, H / 2.0f);
    EXPECT_LT(cam.WorldToScreen({0, 0, -10}, W, H).z, 0.0f);
}

TEST(CameraViewTest, FieldOfViewSpansTheScreenHeight) {
    CameraView cam{.fieldOfView = 90.0f};
    // At 90 degrees the top edge is as high as it is far.
    EXPECT_NEAR(cam.WorldToScreen({0, 10, 10}, W, H).y, 0.0f, 1e-2f);
}

// A minimum horizontal angle holds on a narrow screen (the vertical one widens) and changes
// nothing on a wide one.
TEST(CameraViewTest, MinimumHorizontalFieldOfViewWidensANarrowView) {
    CameraView cam{.fieldOfView = 60.0f, .minHorizontalFieldOfView = 90.0f};
    struct Case {
        int width, height;
        float vertical;  // degrees
    };
    // 16:9 already sees more than 90 degrees across; 9:16 and 1:1 must widen.
    for (Case c : {Case{1280, 720, 60.0f}, Case{720, 720, 90.0f},
                   Case{405, 720, glm::degrees(2.0f * std::atan(720.0f / 405.0f))}}) {
        SCOPED_TRACE(c.width);
        const float aspect = float(c.width) / float(c.height);
        EXPECT_NEAR(cam.VerticalFieldOfView(aspect), c.vertical, 1e-3f);
        // 45 degrees to the right lands on or inside the right edge, and on it when widened.
        const float x = cam.WorldToScreen({10, 0, 10}, c.width, c.height).x;
        EXPECT_LE(x, c.width + 0.01f);
        if (c.vertical > 60.0f) {
            EXPECT_NEAR(x, c.width, 0.05f);
        }
        const Vector3 back = cam.ScreenToWorld({float(c.width), c.height / 2.0f}, 10.0f, c.width, c.height);
        EXPECT_NEAR(back.x, c.vertical > 60.0f ? 10.0f : 10.0f * std::tan(glm::radians(30.0f)) * aspect, 1e-3f);
    }
}

TEST(CameraViewTest, ScreenToWorldUndoesWorldToScreen) {
    CameraView cam{.position = {1, 2, -3}, .rotation = QuaternionFromEuler({20, -35, 5}), .fieldOfView = 50};
    for (Vector2 pixel : {Vector2(0, 0), Vector2(160, 120), Vector2(300, 17)}) {
        Vector3 world = cam.ScreenToWorld(pixel, 12.0f, W, H);
        Vector3 back = cam.WorldToScreen(world, W, H);
        EXPECT_NEAR(back.x, pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, pixel.y, 1e-2f);
        EXPECT_NEAR(back.z, 12.0f, 1e-3f);
    }
}

TEST(CurvedWorldTest, DropGrowsWithTheSquareOfTheDistanceAlongZ) {
    // The defaults 2.0 and 0.1: 1.8 m down 30 m ahead, four times that at 60 m, as much behind.
    EXPECT_NEAR(CurvedWorld::Drop(30.0f, 2.0f, 0.1f), 1.8f, 1e-5f);
    EXPECT_NEAR(CurvedWorld::Drop(60.0f, 2.0f, 0.1f), 7.2f, 1e-4f);
    EXPECT_NEAR(CurvedWorld::Drop(-30.0f, 2.0f, 0.1f), 1.8f, 1e-5f);
    Vector3 bent = CurvedWorld::Bend({3, 1, 40}, {0, 5, 10}, 2.0f, 0.1f);
    EXPECT_EQ(bent.x, 3.0f);
    EXPECT_EQ(bent.z, 40.0f);
    EXPECT_NEAR(bent.y, 1.0f - 1.8f, 1e-5f);
    EXPECT_EQ(CurvedWorld::Bend({3, 1, 40}, {0, 5, 10}, 0.0f, 0.1f).y, 1.0f);
}

}  // namespace
}  // namespace dv
