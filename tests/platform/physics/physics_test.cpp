#include "platform/engine/physics/Physics.h"
#include "support/EngineFixture.h"

namespace dv {
namespace {

class PhysicsTest : public test::EngineFixture {};

TEST_F(PhysicsTest, LayerNamesRoundTrip) {
    LayerMask::ResetNames();
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_TRUE(LayerMask::SetLayerName(8, "Ground"));
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
    EXPECT_EQ(LayerMask::LayerToName(8), "Ground");
    EXPECT_EQ(LayerMask::GetMask({"Ground", "Default"}), (1u << 8) | 1u);
}

}  // namespace
}  // namespace dv
