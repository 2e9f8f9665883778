#include "platform/render/ViewVolume.h"

#include "platform/render/CameraView.h"
#include "platform/render/CurvedWorld.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>

namespace dv {
namespace {

constexpr float ASPECT = 16.0f / 9.0f;

// The run's camera: a little above the track, looking ahead and slightly down.
const CameraView CAMERA{.position = {0, 4, -7}, .rotation = QuaternionFromEuler({10, 0, 0}), .farClip = 260};

ViewVolume Volume(float bend, float hiddenBeyond) {
    return ViewVolume(CAMERA.ProjectionMatrix(ASPECT) * CAMERA.ViewMatrix(), CAMERA.position, bend, hiddenBeyond);
}

TEST(ViewVolumeTest, KeepsWhatIsInViewAndDropsWhatIsBehindBesideOrPastTheFarPlane) {
    const ViewVolume flat = Volume(0.0f, 0.0f);
    struct Case {
        BoundingSphere sphere;
        bool seen;
        const char* what;
    };
    const Case cases[] = {
        {{{0, 0, 20}, 1}, true, "ahead on the track"},
        {{{0, 0, -30}, 1}, false, "behind the camera"},
        {{{0, 2, -5}, 2}, true, "just ahead of the camera, across the near plane"},
        {{{120, 0, 20}, 1}, false, "far off to the side"},
        {{{0, 0, 400}, 1}, false, "past the far plane"},
        {{{0, 0, 400}, 150}, true, "past the far plane but reaching back into view"},
        {{{0, 60, 20}, 1}, false, "high above the view"},
    };
    for (const Case& c : cases) EXPECT_EQ(flat.MaySee(c.sphere), c.seen) << c.what;
}

// A point the bend sinks below the bottom of the view is dropped; the same point on a flat
// world is kept. Checked against the screen position the shaders would give it.
TEST(ViewVolumeTest, FollowsTheBendOfTheCurvedWorld) {
    const float bend = CurvedWorld::Strength(6.0f, 0.1f);
    const Vector3 far{0, 0, 150};
    const Vector3 bent = CurvedWorld::Bend(far, CAMERA.position, 6.0f, 0.1f);
    ASSERT_GT(CAMERA.WorldToScreen(bent, 1600, 900).y, 900.0f + 50.0f) << "the bend takes it off the bottom";
    EXPECT_TRUE(Volume(0.0f, 0.0f).MaySee({far, 1.0f}));
    EXPECT_FALSE(Volume(bend, 0.0f).MaySee({far, 1.0f}));
    // Near the camera the bend is small; a long object whose near end is in view stays.
    EXPECT_TRUE(Volume(bend, 0.0f).MaySee({{0, 0, 20}, 1.0f}));
    EXPECT_TRUE(Volume(bend, 0.0f).MaySee({{0, 0, 100}, 85.0f}));
}

TEST(ViewVolumeTest, DropsOnlyWhatLiesWhollyPastTheFog) {
    const ViewVolume fogged = Volume(0.0f, 100.0f);
    EXPECT_TRUE(fogged.MaySee({{0, 0, 80}, 1}));
    EXPECT_FALSE(fogged.MaySee({{0, 0, 150}, 1}));
    EXPECT_TRUE(fogged.MaySee({{0, 0, 150}, 60})) << "its near side is in the clear";
}

TEST(ViewVolumeTest, CarriesTheSphereByItsWorldMatrixAndKeepsWhatItCannotJudge) {
    const Matrix4 world = glm::scale(glm::translate(Matrix4(1.0f), {5, 0, 10}), {1, 3, 2});
    const BoundingSphere s = ViewVolume::Transform({{0, 1, 0}, 2.0f}, world);
    EXPECT_EQ(s.center, Vector3(5, 3, 10));
    EXPECT_FLOAT_EQ(s.radius, 6.0f) << "by the largest scale";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Volume(0.0f, 0.0f).MaySee({{nan, 0, 0}, 1})) << "left to the GPU";
    EXPECT_TRUE(Volume(0.0f, 0.0f).MaySee({{0, 0, -30}, std::numeric_limits<float>::infinity()}));
}

}  // namespace
}  // namespace dv
