// The game's side of the review prompt: registered when created, always willing, and the game's
// message set just before the prompt shows.

#include "platform/engine/Core.h"
#include "platform/services/review/RecordingReviewPrompt.h"
#include "social/RateMyAppAdvanced.h"
#include "support/EngineFixture.h"

namespace {

class RateMyAppTest : public dv::test::EngineFixture {
protected:
    void TearDown() override {
        dv::ReviewPrompt::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
};

TEST_F(RateMyAppTest, ItRegistersAgreesAndSetsTheMessage) {
    auto prompt = std::make_shared<dv::RecordingReviewPrompt>();
    dv::ReviewPrompt::SetCurrent(prompt);
    EXPECT_FALSE(prompt->hasDelegate());
    auto* rate = dv::GameObject::Create("Rate")->AddComponent<RateMyAppAdvanced>();
    EXPECT_TRUE(prompt->hasDelegate());
    EXPECT_TRUE(rate->CanShowRateMyAppDialog());
    EXPECT_TRUE(prompt->Ask());
    EXPECT_EQ(prompt->message(), "Are you enjoying Dronvik?\n Please give us a review");
    dv::Destroy(rate->gameObject());
    Step();
    EXPECT_FALSE(prompt->hasDelegate());
}

}  // namespace
