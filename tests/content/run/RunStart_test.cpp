// The first moments of an ordinary run, as the run scene lays them out: whichever track block
// the run opens on, the first stretch ahead holds people to bump and nothing to avoid, so a
// new player gets a few seconds to find the controls before the first obstacle.
#include "content/Scenes.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/physics/Collider.h"
#include "platform/services/ads/ScriptedAdService.h"
#include "run/GameManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class RunStartTest : public dv::test::EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        dv::AdService::SetCurrent(nullptr);
    }
};

TEST_F(RunStartTest, TheFirstStretchHoldsPeopleAndNothingToAvoid) {
    // Things the runner must jump, slide under, climb or steer round.
    const std::set<std::string> obstacles = {"Hazard", "BigHazard", "SlideHazard", "RampBlock", "Train"};
    constexpr float CLEAR = 35.0f;   // metres: three seconds at the start speed
    constexpr float PEOPLE = 45.0f;  // metres ahead in which people stand
    std::set<std::string> blocks;
    // Each seed opens the run on a block drawn at random; these cover all three.
    for (uint32_t s = 1; s <= 9; ++s) {
        SCOPED_TRACE("seed " + std::to_string(s));
        StopEngine();
        seed = s;
        StartEngine();
        dv::AdService::SetCurrent(std::make_shared<dv::ScriptedAdService>());
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);  // an ordinary run, not a first launch's tutorial
        content::RegisterScenes();
        dv::SceneManager::LoadScene(content::RUN_SCENE);
        Step(3);
        ASSERT_TRUE(GameManager::instance);
        int people = 0;
        for (dv::Collider* c : dv::FindObjectsOfType<dv::Collider>()) {
            dv::GameObject* go = c->gameObject();
            if (!go->activeInHierarchy()) continue;
            const dv::Bounds b = c->bounds();
            if (obstacles.count(go->tag) && b.max().z > 0.0f) {
                EXPECT_GT(b.min().z, CLEAR) << go->name << " (" << go->tag << ") " << b.min().z << " m ahead";
            }
            if (go->tag == "Infected" && b.center.z > 0.0f && b.center.z < PEOPLE) ++people;
        }
        EXPECT_GE(people, 2) << "people to bump within " << PEOPLE << " m";
        for (dv::Transform* child : dv::GameObject::Find("Treeline A")->transform()->children())
            if (child->gameObject()->activeSelf() && child->gameObject()->name != "Extent" &&
                child->gameObject()->name != "Trees")
                blocks.insert(child->gameObject()->name);
    }
    EXPECT_EQ(blocks.size(), 3u) << "the seeds open on every kind of block";
}

}  // namespace
