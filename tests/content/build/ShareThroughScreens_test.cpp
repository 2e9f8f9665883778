// Every share of the game end to end through its screens, drawn offscreen: the buttons pressed
// with the pointer and the keys, the desktop share sheet with the real clipboard, the pictures
// folder of a home of the test's own and a stand-in for the desktop's opener; then what the
// clipboard, the saved pictures, the opener and the analytics file hold, and the screen put back.
// And the review prompt as the menu brings it.

#include "content/Scenes.h"
#include "content/build/SocialObjects.h"
#include "content/ui/ScreenFonts.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/Ui.h"
#include "platform/render/Font.h"
#include "platform/render/GameLoop.h"
#include "platform/render/ImageCodec.h"
#include "platform/services/ads/ScriptedAdService.h"
#include "platform/services/desktop/Clipboard.h"
#include "platform/services/desktop/MailDraft.h"
#include "platform/services/review/DesktopReviewPrompt.h"
#include "platform/services/share/DesktopShareSheet.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "social/Sharing.h"
#include "support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using dv::GameObject;

constexpr std::time_t SHARE_TIME = 1798000000;  // a fixed moment for the pictures' names

std::vector<std::string> Lines(const fs::path& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class ShareThroughScreens : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A home of the test's own (the pictures go under it) and an opener that writes down
        // what it is asked to open, first on the PATH.
        savedHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("HOME", home_.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_PICTURES_DIR");
        fs::create_directories(home_.path() + "/bin");
        const std::string opener = home_.path() + "/bin/xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << home_.path() << "/opened'\n";
        fs::permissions(opener, fs::perms::owner_all);
        setenv("PATH", (home_.path() + "/bin:" + savedPath_).c_str(), 1);

        dv::AdService::SetCurrent(std::make_shared<dv::ScriptedAdService>());
        sheet_ = std::make_shared<dv::DesktopShareSheet>();
        sheet_->now = [] { return SHARE_TIME; };
        dv::ShareSheet::SetCurrent(sheet_);
        dv::Screen::SetSize(1280, 720);
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
        content::RegisterScenes();
        std::string err;
        loop_ = dv::GameLoop::Create(
            engine(),
            {.window = {.title = "Dronvik shares", .width = 1280, .height = 720, .vsync = false}, .openAudio = false},
            err);
        ASSERT_TRUE(loop_) << err;
        bold_ = content::ui::AddScreenFonts(loop_->drawer(), err);
    }
    void TearDown() override {
        bold_.reset();
        loop_.reset();
        dv::ShareSheet::SetCurrent(nullptr);
        dv::AdService::SetCurrent(nullptr);
        EngineFixture::TearDown();
        setenv("HOME", savedHome_.c_str(), 1);
        setenv("PATH", savedPath_.c_str(), 1);
    }

    static GameObject* Named(const std::string& name) {
        for (const auto& go : dv::Engine::Current().objects())
            if (go->name == name && go->activeInHierarchy()) return go.get();
        for (const auto& go : dv::Engine::Current().objects())
            if (go->name == name) return go.get();
        return nullptr;
    }
    static bool Shown(const std::string& name) {
        GameObject* go = Named(name);
        return go && go->activeInHierarchy();
    }
    dv::ui::Rect RectOf(const std::string& name) { return dv::ui::RectTransform::Of(Named(name))->WorldRect(); }
    void PressAt(dv::Vector2 at) {
        PointerDown(at);
        Step();
        PointerUp();
        Step();
    }
    // A press at the centre of the control, through the pointer and the UI's hit test.
    void Tap(const std::string& name) {
        GameObject* go = Named(name);
        ASSERT_TRUE(go && go->activeInHierarchy()) << name << " is not on screen";
        const dv::Vector2 centre = RectOf(name).center();
        dv::ui::Graphic* hit = dv::ui::EventSystem::HitTest(centre);
        ASSERT_TRUE(hit && (hit->transform()->IsChildOf(go->transform()) || hit->gameObject() == go))
            << name << " is covered by " << (hit ? hit->gameObject()->name : "nothing");
        PressAt(centre);
        Simulate(0.3);
    }
    bool SheetOpen() const { return sheet_->isOpen() && Shown("ShareSheetCard"); }
    void PressKeyAndWait(dv::Key key) {
        PressKey(key);
        Simulate(0.2);
    }

    std::vector<std::string> Opened() const { return Lines(home_.path() + "/opened"); }
    fs::path Pictures() const { return fs::path(home_.path()) / "Pictures" / "Dronvik"; }
    std::set<fs::path> PictureFiles() const {
        std::set<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(Pictures(), ec)) out.insert(e.path());
        return out;
    }
    // share_game's locations in the analytics file, in order.
    std::vector<std::string> SharedFrom() const {
        std::vector<std::string> out;
        for (const std::string& line : Lines(dataDir() + "/analytics.jsonl")) {
            const auto j = nlohmann::json::parse(line);
            if (j.value("event", "") == "share_game") out.push_back(j["params"][0]["value"]);
        }
        return out;
    }
    static dv::Bitmap Load(const fs::path& png) {
        std::ifstream in(png, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        dv::DecodedImage d = dv::ImageCodec::Decode(bytes);
        EXPECT_TRUE(d.ok()) << png << ": " << d.error;
        return d.image;
    }
    // Pixels of the picture inside a screen rectangle that match.
    static int Count(const dv::Bitmap& shot, dv::ui::Rect screen, const std::function<bool(dv::Rgba8)>& match) {
        const dv::ui::Rect r = screen.FlippedY(float(shot.height()));
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(shot.height(), int(r.y + r.height)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(shot.width(), int(r.x + r.width)); ++x)
                if (match(shot.Pixel(x, y))) ++n;
        return n;
    }
    static double Brightness(const dv::Bitmap& shot, dv::ui::Rect screen) {
        double sum = 0;
        const int n = Count(shot, screen, [&](dv::Rgba8 p) {
            sum += (p.r + p.g + p.b) / 3.0;
            return true;
        });
        return n ? sum / n : 0.0;
    }
    static bool Gold(dv::Rgba8 p) { return p.r > 200 && p.g > 150 && p.b < 110; }
    static bool Orange(dv::Rgba8 p) { return p.r > 200 && p.g > 100 && p.g < 170 && p.b < 80; }

    // Shares a picture with the control `button` and saves it: the sheet is up over a screen with
    // the logo in place of `title` and the button hidden, and so is the saved picture (whole,
    // the size of the window, without the sheet: `steady` is as bright as before). Returns the
    // saved file.
    fs::path ShareAndSave(const std::string& button, const std::string& title, const std::string& steady) {
        const dv::Bitmap before = loop_->CaptureScreen();
        const dv::ui::Rect buttonRect = RectOf(button), titleRect = RectOf(title);
        EXPECT_GT(Count(before, buttonRect, Orange), 1000) << button << " is on screen before";
        const int goldBefore = Count(before, titleRect, Gold);
        Tap(button);
        EXPECT_TRUE(SheetOpen());
        EXPECT_TRUE(Shown("GameLogo"));
        EXPECT_FALSE(Shown(title));
        EXPECT_FALSE(Shown(button));
        EXPECT_EQ(dv::ui::EventSystem::selected()->gameObject()->name, "ShareCopy") << "the first target has the focus";
        const std::set<fs::path> old = PictureFiles();
        Tap("ShareSavePicture");
        std::vector<fs::path> added;
        for (const fs::path& p : PictureFiles())
            if (!old.count(p)) added.push_back(p);
        EXPECT_EQ(added.size(), 1u);
        if (added.size() != 1) return {};
        const dv::Bitmap picture = Load(added[0]);
        EXPECT_EQ(picture.width(), 1280);
        EXPECT_EQ(picture.height(), 720);
        EXPECT_GT(Count(picture, titleRect, Gold), goldBefore + 1000) << "the logo in the title's place";
        EXPECT_LT(Count(picture, buttonRect, Orange), 50) << "no share button in the picture";
        // A control that stays put is as bright as before: no sheet's backdrop over it (the
        // screen now, with the sheet up, is much darker there).
        const dv::ui::Rect steadyRect = RectOf(steady);
        EXPECT_NEAR(Brightness(picture, steadyRect), Brightness(before, steadyRect), 12.0);
        EXPECT_LT(Brightness(loop_->CaptureScreen(), steadyRect), Brightness(before, steadyRect) * 0.7);
        // For a person to look at: DRONVIK_TEST_SCREENSHOT_DIR keeps the sheet and the picture.
        if (const char* keep = std::getenv("DRONVIK_TEST_SCREENSHOT_DIR"); keep && *keep) {
            std::string err;
            EXPECT_TRUE(loop_->SaveScreenshot(std::string(keep) + "/share_" + button + "_sheet.png", err)) << err;
            fs::copy_file(added[0], std::string(keep) + "/share_" + button + "_picture.png",
                          fs::copy_options::overwrite_existing);
        }
        return added[0];
    }

    dv::test::TempDir home_;
    std::string savedHome_, savedPath_;
    std::shared_ptr<dv::DesktopShareSheet> sheet_;
    std::unique_ptr<dv::GameLoop> loop_;
    std::unique_ptr<dv::Font> bold_;
};

// The menu's three shares: the link from the home screen (two presses), the records and the
// achievements with their pictures; every target of the sheet, each way of closing it.
TEST_F(ShareThroughScreens, TheMenusSharesThroughTheSheet) {
    dv::SceneManager::LoadScene(content::MENU_SCENE);
    Step(3);
    Simulate(0.5);
    const content::ShareSettings texts;
    const std::string link = content::GamePageUrl();

    // The link: the first press opens the button, the second shows the sheet without a picture.
    Tap("ShareButton");
    EXPECT_TRUE(Shown("ShareHint"));
    EXPECT_FALSE(sheet_->isOpen());
    Tap("ShareButton");
    ASSERT_TRUE(SheetOpen());
    EXPECT_FALSE(Shown("ShareHint"));
    EXPECT_FALSE(Named("ShareSavePicture") || Named("ShareOpenFolder")) << "no picture, no picture targets";
    Tap("ShareCopy");
    EXPECT_EQ(dv::Clipboard::Current().GetText(), texts.message + " " + link);
    Tap("ShareEmail");
    EXPECT_EQ(Opened(), std::vector<std::string>{dv::MailtoUrl("Dronvik", texts.message + "\n\n" + link)});
    PressKeyAndWait(dv::Key::Escape);
    EXPECT_FALSE(sheet_->isOpen());
    EXPECT_FALSE(Shown("ShareSheet"));
    EXPECT_FALSE(Named("ShareButton")->GetComponent<dv::Animator>()->GetBool("Clicked"));

    // The records: a picture with the logo over the panel's header and no share button.
    Tap("TabStats");
    Simulate(0.3);
    const fs::path first = ShareAndSave("ShareScoreButton", "StatsTitle", "Coins");
    EXPECT_EQ(
        first.filename(), "Dronvik " + [] {
            std::tm t{};
            const std::time_t when = SHARE_TIME;
            localtime_r(&when, &t);
            char b[32];
            std::strftime(b, sizeof b, "%Y-%m-%d %H.%M.%S", &t);
            return std::string(b);
        }() + ".png");
    Tap("ShareOpenFolder");
    EXPECT_EQ(Opened().back(), Pictures().string());
    // A press outside the card closes it; the screen is as it was.
    PressAt({12.0f, 12.0f});
    Simulate(0.2);
    EXPECT_FALSE(sheet_->isOpen());
    EXPECT_FALSE(Shown("GameLogo"));
    EXPECT_TRUE(Shown("StatsTitle")) << "the header comes back in the menu";
    EXPECT_TRUE(Shown("ShareScoreButton"));

    // The achievements, closed with the sheet's own button; at the same second the picture takes
    // the next name, the first one untouched.
    const auto firstSize = fs::file_size(first);
    Tap("TabAchievements");
    const fs::path second = ShareAndSave("ShareAchievementsButton", "StatsTitle", "Coins");
    EXPECT_EQ(second.stem().string(), first.stem().string() + " (2)");
    EXPECT_EQ(fs::file_size(first), firstSize);
    Tap("ShareClose");
    EXPECT_FALSE(sheet_->isOpen());
    EXPECT_TRUE(Shown("StatsTitle") && Shown("ShareAchievementsButton"));
    EXPECT_FALSE(Shown("GameLogo"));
    Tap("TabRecords");
    EXPECT_TRUE(Shown("ShareScoreButton"));

    EXPECT_EQ(SharedFrom(), (std::vector<std::string>{"main_menu", "menu_score", "menu_achievement"}));
}

// The run's results: the picture with the logo over the card's tabs; the folder is not offered
// there; the keys work the sheet.
TEST_F(ShareThroughScreens, TheResultsShareThroughTheSheet) {
    dv::SceneManager::LoadScene(content::RUN_SCENE);
    Step(3);
    GameManager* gm = GameManager::instance.get();
    ASSERT_TRUE(gm);
    PlayerController::instance->PlayerCought();
    Simulate(gm->deathScreenDelay + 1.0);
    Tap("SkipButton");
    Simulate(3.0);
    ASSERT_TRUE(Shown("ResultsPanel"));

    ShareAndSave("ShareResultsButton", "ResultsTitle", "RestartButton");
    EXPECT_FALSE(Named("ShareOpenFolder")) << "left out in the run";
    for (int i = 0; i < 3; ++i) PressKeyAndWait(dv::Key::Left);  // the first press shows the focus
    EXPECT_EQ(dv::ui::EventSystem::selected()->gameObject()->name, "ShareCopy");
    PressKeyAndWait(dv::Key::Return);
    EXPECT_EQ(dv::Clipboard::Current().GetText(), content::ShareSettings{}.scoreMessage + " " + content::GamePageUrl());
    PressKeyAndWait(dv::Key::Escape);
    EXPECT_FALSE(sheet_->isOpen());
    EXPECT_TRUE(Shown("ResultsTitle") && Shown("ShareResultsButton"));
    EXPECT_FALSE(Shown("GameLogo"));
    EXPECT_TRUE(Opened().empty());
    EXPECT_EQ(SharedFrom(), std::vector<std::string>{"gamplay_score"});
}

// The review prompt in the menu: not on the first two launches, then after a new best score, with
// the game's title and message; Enter rates, which opens the game's page.
TEST_F(ShareThroughScreens, TheMenuAsksForAReviewAfterANewBestFromTheThirdLaunch) {
    auto prompt = std::make_shared<dv::DesktopReviewPrompt>();
    dv::ReviewPrompt::SetCurrent(prompt);
    for (int launch = 1; launch <= 3; ++launch) {
        SCOPED_TRACE(launch);
        if (launch > 1) {
            bold_.reset();
            loop_.reset();
            StopEngine();
            StartEngine();
            content::RegisterScenes();
            std::string err;
            loop_ = dv::GameLoop::Create(
                engine(), {.window = {.width = 1280, .height = 720, .vsync = false}, .openAudio = false}, err);
            ASSERT_TRUE(loop_) << err;
            bold_ = content::ui::AddScreenFonts(loop_->drawer(), err);
        }
        dv::SceneManager::LoadScene(content::MENU_SCENE);
        Step(3);
        GameManager::instance->bestScore = 100 * launch;  // each launch a new best
        Simulate(2.0);
        EXPECT_EQ(Shown("ReviewPromptCard"), launch == 3);
    }
    dv::ui::Text* title = Named("Title")->GetComponent<dv::ui::Text>();
    for (const auto& go : dv::Engine::Current().objects())
        if (go->name == "Title" && go->transform()->IsChildOf(Named("ReviewPromptCard")->transform()))
            title = go->GetComponent<dv::ui::Text>();
    EXPECT_EQ(title->text(), "Rate Dronvik");
    if (const char* keep = std::getenv("DRONVIK_TEST_SCREENSHOT_DIR"); keep && *keep) {
        std::string err;
        EXPECT_TRUE(loop_->SaveScreenshot(std::string(keep) + "/review_prompt.png", err)) << err;
    }
    PressKeyAndWait(dv::Key::Return);
    EXPECT_FALSE(prompt->isShowing());
    EXPECT_EQ(Opened(), std::vector<std::string>{content::GamePageUrl()});
    EXPECT_TRUE(prompt->state().done);
    dv::ReviewPrompt::SetCurrent(nullptr);
}

}  // namespace
