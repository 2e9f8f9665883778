// The scalar helpers the game's rules are written in.
#include "platform/engine/Math.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace dv {
namespace {

TEST(MathTest, ApproximatelyIsAYesOrNoUpToRounding) {
    static_assert(std::is_same_v<decltype(Mathf::Approximately(0.0f, 0.0f)), bool>);
    struct Case {
        float a, b;
        bool same;
    };
    for (Case c : {Case{1.0f, 1.0f, true}, Case{0.1f + 0.2f, 0.3f, true}, Case{0.0f, 1e-7f, true},
                   Case{0.0f, 1e-5f, false}, Case{1.0f, 1.0001f, false}, Case{1e6f, 1e6f + 0.5f, true},
                   Case{1e6f, 1e6f + 4.0f, false}, Case{-2.0f, 2.0f, false}}) {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.same) << c.a << " ~ " << c.b;
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.same) << "either order";
    }
}

}  // namespace
}  // namespace dv
