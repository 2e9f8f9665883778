// The desktop review prompt's schedule: not before the third launch, only at a good moment (a
// new best), at most once in 30 days, never again after a review or "No thanks", only when the
// delegate agrees; its answers, and its memory across launches and a damaged file.

#include "platform/engine/Core.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/Ui.h"
#include "platform/services/desktop/DesktopLauncher.h"
#include "platform/services/review/DesktopReviewPrompt.h"
#include "support/EngineFixture.h"

#include <fstream>

namespace {

constexpr std::time_t DAY = 24 * 60 * 60;
constexpr std::time_t T0 = 1798000000;

class Delegate : public dv::Component, public dv::ReviewPromptDelegate {
public:
    bool allow = true;
    int asked = 0, told = 0;
    bool CanShowRateMyAppDialog() override {
        ++asked;
        return allow;
    }
    void OnBeforeShowingRateMyAppDialog() override {
        ++told;
        dv::ReviewPrompt::Current().SetMessage("Like it?");
    }
};

class ReviewPromptTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::reviewPromptSettings() = {};
        dv::reviewPromptSettings().pageUrl = "https://game.example.org/";
        dv::DesktopLauncher::SetCurrent(launcher);
        Restart();
    }
    void TearDown() override {
        dv::ReviewPrompt::SetCurrent(nullptr);
        dv::DesktopLauncher::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    // A new launch of the game: a new engine and prompt, on the same data folder.
    void Restart() {
        StopEngine();
        StartEngine();
        prompt = std::make_shared<dv::DesktopReviewPrompt>();
        prompt->now = [this] { return clock; };
        dv::ReviewPrompt::SetCurrent(prompt);
        delegate = dv::GameObject::Create("Delegate")->AddComponent<Delegate>();
        prompt->SetDelegate(delegate);
        Step();
    }
    // Reports a new best (one above every value before); true when the prompt came.
    bool NewBest() {
        prompt->ReportProgress(++best);
        Step();
        return prompt->isShowing();
    }
    void Answer(const std::string& button) {
        for (const auto& go : dv::Engine::Current().objects())
            if (go->name == button && !go->destroyRequested()) go->GetComponent<dv::ui::Button>()->Press();
        Step(2);
    }

    std::shared_ptr<dv::RecordingLauncher> launcher = std::make_shared<dv::RecordingLauncher>();
    std::shared_ptr<dv::DesktopReviewPrompt> prompt;
    Delegate* delegate = nullptr;
    std::time_t clock = T0;
    int64_t best = 100;
};

TEST_F(ReviewPromptTest, ItComesAtAGoodMomentFromTheThirdLaunchAndThenRestsThirtyDays) {
    prompt->ReportProgress(best);  // where the player stands: no moment yet
    EXPECT_FALSE(prompt->isShowing());
    EXPECT_FALSE(NewBest()) << "launch 1";
    Restart();
    EXPECT_FALSE(NewBest()) << "launch 2";
    EXPECT_EQ(delegate->asked, 0);
    Restart();
    prompt->ReportProgress(best);  // the same best again is no moment
    Step();
    EXPECT_FALSE(prompt->isShowing());
    ASSERT_TRUE(NewBest()) << "launch 3, a new best";
    EXPECT_EQ(delegate->told, 1);
    EXPECT_EQ(prompt->state().lastShown, T0);
    Answer("ReviewLater");
    EXPECT_FALSE(prompt->isShowing());

    clock = T0 + 29 * DAY;
    EXPECT_FALSE(NewBest()) << "29 days later";
    Restart();
    clock = T0 + 30 * DAY;
    ASSERT_TRUE(NewBest()) << "30 days later, and the count of launches kept";
    EXPECT_EQ(prompt->state().launches, 4);
    // Escape means later too.
    PressKey(dv::Key::Escape);
    Step();
    EXPECT_FALSE(prompt->isShowing());
    EXPECT_FALSE(prompt->state().done);
}

TEST_F(ReviewPromptTest, ARatingOrNoThanksEndsItForGood) {
    for (const char* answer : {"ReviewRate", "ReviewNever"}) {
        SCOPED_TRACE(answer);
        std::remove((dataDir() + "/review-prompt.json").c_str());
        Restart();
        Restart();
        Restart();
        clock += 400 * DAY;
        prompt->ReportProgress(best);
        ASSERT_TRUE(NewBest());
        Answer(answer);
        EXPECT_TRUE(prompt->state().done);
        clock += 400 * DAY;
        Restart();
        EXPECT_FALSE(NewBest());
    }
    EXPECT_EQ(launcher->opened(), std::vector<std::string>{"https://game.example.org/"}) << "Rate opens the page";
}

TEST_F(ReviewPromptTest, TheDelegateDecidesAndAGoneDelegateIsNeverAsked) {
    Restart();
    Restart();
    prompt->ReportProgress(best);
    delegate->allow = false;
    EXPECT_FALSE(NewBest());
    EXPECT_EQ(delegate->asked, 1);
    EXPECT_EQ(delegate->told, 0);
    EXPECT_EQ(prompt->state().lastShown, 0) << "a prompt refused was not shown";
    dv::Destroy(delegate->gameObject());
    Step();
    EXPECT_FALSE(NewBest());
    delegate = dv::GameObject::Create("Delegate")->AddComponent<Delegate>();
    prompt->SetDelegate(delegate);
    EXPECT_TRUE(NewBest());
}

TEST_F(ReviewPromptTest, ADamagedFileIsMovedAsideAndTheScheduleStartsOver) {
    Restart();
    ASSERT_EQ(prompt->state().launches, 2);
    std::ofstream(dataDir() + "/review-prompt.json") << "{\"launches\": \"many\"";
    dv::LogCapture log;
    Restart();
    EXPECT_EQ(prompt->state().launches, 1);
    EXPECT_TRUE(log.Contains(dv::LogLevel::WARNING, "moved aside"));
    bool aside = false;
    for (const auto& e : std::filesystem::directory_iterator(dataDir()))
        aside = aside || e.path().filename().string().starts_with("review-prompt.json.corrupt-");
    EXPECT_TRUE(aside);
}

}  // namespace
