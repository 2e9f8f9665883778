// Analytics: every game event goes out with its exact name and ordered parameters, through
// the recording double and as JSON lines in the data folder.

#include "platform/services/analytics/AnalyticsLibrary.h"
#include "platform/services/analytics/JsonLinesAnalytics.h"
#include "platform/services/analytics/RecordingAnalytics.h"
#include "social/AnalyticsEvents.h"
#include "social/FirebaseInit.h"
#include "social/LevelLoggingBehaviour.h"
#include "support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using Params = std::vector<dv::AnalyticsParameter>;

struct EventCase {
    std::function<void()> send;
    std::string name;
    Params params;
};

const std::vector<EventCase>& EventTable() {
    namespace E = AnalyticsEvents;
    static const std::vector<EventCase> table = {
        {[] { E::LevelStart(2, "Run"); }, "level_start", {{"level", 2}, {"level_name", "Run"}}},
        {[] { E::LevelEnd(1, "Menu"); }, "level_end", {{"level", 1}, {"level_name", "Menu"}}},
        {[] { E::TutorialBegin(); }, "tutorial_begin", {}},
        {[] { E::TutorialComplete(); }, "tutorial_complete", {}},
        {[] { E::Highscore(879, "Runner"); }, "highscore", {{"scoreamount", 879}, {"character", "Runner"}}},
        {[] { E::Died(E::DIED_POWERBAR_EMPTY); }, "died", {{"type", "powerbar_empty"}}},
        {[] { E::Died(E::ObjectText("BigHazard")); }, "died", {{"type", "BigHazard (GameObject)"}}},
        {[] { E::DeathscreenRestartButton(); }, "deathscreen_restartbutton", {}},
        {[] { E::DeathscreenMenuButton(); }, "deathscreen_menubutton", {}},
        {[] { E::PausescreenMenuButton(); }, "pausescreen_menubutton", {}},
        {[] { E::MenuPlayedButton("Nurse"); }, "menu_played_button", {{"character", "Nurse"}}},
        {[] { E::TutorialButton(); }, "tutorial_button", {}},
        {[] { E::BoughtCharacter("Nurse"); }, "bought_character", {{"character", "Nurse"}}},
        {[] { E::RewardedVideo(E::AD_LOCATION_DOUBLE_COIN); }, "rewarded_video", {{"ad_location", "double_coin"}}},
        {[] { E::RewardedVideo(E::AD_LOCATION_REVIVE); }, "rewarded_video", {{"ad_location", "revive"}}},
        {[] { E::RewardedVideo(E::AD_LOCATION_MENU_AD); }, "rewarded_video", {{"ad_location", "menu_ad"}}},
        {[] { E::ShareGame(E::SHARE_GAMPLAY_SCORE); }, "share_game", {{"share_location", "gamplay_score"}}},
        {[] { E::ShareGame(E::SHARE_MENU_ACHIEVEMENT); }, "share_game", {{"share_location", "menu_achievement"}}},
    };
    return table;
}

class AnalyticsTest : public dv::test::EngineFixture {
protected:
    void TearDown() override {
        dv::AnalyticsService::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    std::vector<nlohmann::json> ReadLines(const std::string& path) {
        std::vector<nlohmann::json> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

TEST_F(AnalyticsTest, EveryEventCarriesItsExactNameAndOrderedParameters) {
    auto rec = std::make_shared<dv::RecordingAnalytics>();
    dv::AnalyticsService::SetCurrent(rec);
    for (const auto& c : EventTable()) {
        rec->Clear();
        c.send();
        ASSERT_EQ(rec->calls().size(), 1u) << c.name;
        EXPECT_EQ(rec->calls()[0].kind, dv::RecordingAnalytics::Call::Kind::EVENT);
        EXPECT_EQ(rec->calls()[0].name, c.name);
        EXPECT_EQ(rec->calls()[0].parameters, c.params) << c.name;
    }
    rec->Clear();
    AnalyticsEvents::SetVersionHandler(AnalyticsEvents::VERSION_BRISK_LANE);
    ASSERT_EQ(rec->calls().size(), 1u);
    EXPECT_EQ(rec->calls()[0].kind, dv::RecordingAnalytics::Call::Kind::USER_PROPERTY);
    EXPECT_EQ(rec->calls()[0].name, "version_handler");
    EXPECT_EQ(rec->calls()[0].value, "brisk_lane");
}

TEST_F(AnalyticsTest, TheDefaultAppendsOneJsonLinePerCallInTheDataFolder) {
    // The default service is the JSON-lines log of the engine's data folder.
    for (const auto& c : EventTable()) c.send();
    AnalyticsEvents::SetVersionHandler(AnalyticsEvents::VERSION_GOOGLE_PLAY);

    const auto lines = ReadLines(dataDir() + "/analytics.jsonl");
    ASSERT_EQ(lines.size(), EventTable().size() + 1);
    for (size_t i = 0; i < EventTable().size(); ++i) {
        const auto& c = EventTable()[i];
        const auto& line = lines[i];
        EXPECT_EQ(line.at("event"), c.name);
        EXPECT_TRUE(line.at("time").is_string());
        const auto& params = line.at("params");
        ASSERT_EQ(params.size(), c.params.size()) << c.name;
        for (size_t k = 0; k < params.size(); ++k) {
            EXPECT_EQ(params[k].at("name"), c.params[k].name);
            if (c.params[k].isText())
                EXPECT_EQ(params[k].at("value"), c.params[k].text()) << c.name;
            else
                EXPECT_EQ(params[k].at("value").get<int64_t>(), c.params[k].integer()) << c.name;
        }
    }
    EXPECT_EQ(lines.back().at("user_property"), "version_handler");
    EXPECT_EQ(lines.back().at("value"), "google_play");
}

TEST_F(AnalyticsTest, TextIsEscapedAndAnUnwritableFolderOnlyWarnsOnce) {
    dv::JsonLinesAnalytics local(dataDir());
    local.LogEvent("died", {dv::AnalyticsParameter("type", "a \"quoted\"\nname \xff")});
    const auto lines = ReadLines(local.path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["params"][0]["value"].get<std::string>().substr(0, 19), "a \"quoted\"\nname \xEF\xBF\xBD");

    dv::LogCapture capture;
    dv::JsonLinesAnalytics broken(dataDir() + "/no/such/folder");
    broken.LogEvent("died");
    broken.SetUserProperty("version_handler", "google_play");
    EXPECT_EQ(capture.Count(dv::LogLevel::WARNING), 1);
    EXPECT_TRUE(capture.Contains(dv::LogLevel::WARNING, "analytics.jsonl"));
}

TEST_F(AnalyticsTest, ASceneChangeEndsTheOldLevelAndStartsTheNew) {
    auto rec = std::make_shared<dv::RecordingAnalytics>();
    dv::AnalyticsService::SetCurrent(rec);
    auto scene = [] { dv::GameObject::Create("Levels")->AddComponent<LevelLoggingBehaviour>(); };
    dv::SceneManager::Register("Menu", 1, scene);
    dv::SceneManager::Register("Run", 2, scene);
    dv::SceneManager::LoadScene("Menu");
    Step(3);
    dv::SceneManager::LoadScene("Run");
    Step(3);
    using P = dv::AnalyticsParameter;
    ASSERT_EQ(rec->EventNames(), (std::vector<std::string>{"level_start", "level_end", "level_start"}));
    EXPECT_EQ(rec->calls()[0].parameters, (Params{P("level", 1), P("level_name", "Menu")}));
    EXPECT_EQ(rec->calls()[1].parameters, (Params{P("level", 1), P("level_name", "Menu")}));
    EXPECT_EQ(rec->calls()[2].parameters, (Params{P("level", 2), P("level_name", "Run")}));
}

// The library comes up on its own, a few frames after its scene starts; nothing waits for it
// and events logged before are in the file all the same.
TEST_F(AnalyticsTest, TheLibraryComesUpAfterTheSceneStartsWithoutAnyoneWaiting) {
    auto library = dv::AnalyticsLibrary::Instance();
    EXPECT_FALSE(library->isUp());
    dv::GameObject::Create("Analytics")->AddComponent<FirebaseInit>();
    AnalyticsEvents::TutorialBegin();
    Step();
    EXPECT_FALSE(library->isUp()) << "the check's answer comes in a later frame";
    for (int i = 0; i < 200 && !library->isUp(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Step();
    }
    EXPECT_TRUE(library->isUp());
    ASSERT_EQ(ReadLines(dataDir() + "/analytics.jsonl").size(), 1u);
    // A new engine on another data folder brings it up again for that folder.
    StopEngine();
    StartEngine();
    EXPECT_FALSE(library->isUp());
}

}  // namespace

// The backend takes events only with the player's consent, which is kept in the data folder:
// not asked, nothing goes; granted, events queue; declined, what waited goes too.
TEST_F(AnalyticsTest, TheBackendTakesEventsOnlyWithConsent) {
    auto library = dv::AnalyticsLibrary::Instance();
    const auto queued = [&] { return library->backend() ? library->backend()->queued() : 0u; };
    dv::AnalyticsLibrary::DefaultInstance();
    EXPECT_EQ(library->consent(), dv::AnalyticsConsent::Choice::NotAsked);
    AnalyticsEvents::TutorialBegin();
    EXPECT_EQ(queued(), 0u);

    library->SetConsent(true);
    AnalyticsEvents::TutorialBegin();
    AnalyticsEvents::Died(AnalyticsEvents::DIED_POWERBAR_EMPTY);
    EXPECT_EQ(queued(), 2u);

    library->SetConsent(false);
    EXPECT_EQ(queued(), 0u);
    AnalyticsEvents::TutorialComplete();
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(ReadLines(dataDir() + "/analytics.jsonl").size(), 4u) << "the local file takes every event";

    // The next launch remembers the answer.
    const std::string folder = dataDir();
    StopEngine();
    StartEngineIn(folder);
    EXPECT_EQ(library->consent(), dv::AnalyticsConsent::Choice::Denied);
}
