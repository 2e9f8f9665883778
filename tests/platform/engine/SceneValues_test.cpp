// Scene-configured values: written into a component by its own fields before it wakes.
#include "platform/engine/SceneValues.h"
#include "platform/engine/Core.h"
#include "support/EngineFixture.h"

#include <string>

namespace dv::test {
namespace {

class Tuned : public Component {
public:
    float speed = 1.0f;
    int lives = 3;
    std::string scene = "Menu";
    float speedSeenInAwake = -1.0f;
    void Awake() override { speedSeenInAwake = speed; }
};

class SceneValuesTest : public EngineFixture {};

TEST_F(SceneValuesTest, SetFieldsAreWrittenBeforeAwakeTheLaterValueWinsAndTheRestKeepTheirOwn) {
    SceneValues<Tuned> values;
    values.Set(&Tuned::speed, 11.0f).Set(&Tuned::scene, "Run").Set(&Tuned::speed, 12.5f);
    Tuned* t = nullptr;
    Build([&] {
        t = GameObject::Create("Tuned")->AddComponent<Tuned>();
        values.ApplyTo(*t);
    });
    EXPECT_EQ(t->speedSeenInAwake, 12.5f) << "in place when the component wakes";
    EXPECT_EQ(t->speed, 12.5f);
    EXPECT_EQ(t->scene, "Run");
    EXPECT_EQ(t->lives, 3) << "a field not set keeps the class's initial value";
    EXPECT_TRUE(SceneValues<Tuned>().empty());
}

}  // namespace
}  // namespace dv::test
