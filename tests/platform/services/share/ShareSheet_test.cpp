// The desktop share sheet on a headless engine: the targets a request gets, the picture taken at
// the end of the frame that showed the sheet (before the sheet is drawn), what each target does
// and says when it fails, and the completion: exactly once, however the sheet ends.

#include "platform/engine/Core.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/Ui.h"
#include "platform/services/desktop/Clipboard.h"
#include "platform/services/desktop/DesktopLauncher.h"
#include "platform/services/share/DesktopShareSheet.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using dv::ShareOption;

// The clipboard of a machine without a window.
class RefusingClipboard final : public dv::Clipboard {
public:
    bool SetText(const std::string&, std::string& outError) override {
        outError = "no window";
        return false;
    }
    std::string GetText() override { return {}; }
};

class ShareSheetTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::Clipboard::SetCurrent(clipboard);
        dv::DesktopLauncher::SetCurrent(launcher);
        sheet.picturesFolder = pictures.path() + "/Dronvik";
        sheet.now = [] { return std::time_t{1798000000}; };
        sheet.grab = [this] {
            ++grabs;
            // The picture is of the game alone: the sheet is not drawn yet.
            sheetDrawnAtGrab = SheetCanvasOn();
            return dv::Bitmap(64, 36, {10, 200, 30, 255});
        };
    }
    void TearDown() override {
        dv::Clipboard::SetCurrent(nullptr);
        dv::DesktopLauncher::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    static dv::GameObject* Named(const std::string& name) {
        for (const auto& go : dv::Engine::Current().objects())
            if (go->name == name && !go->destroyRequested()) return go.get();
        return nullptr;
    }
    static bool SheetCanvasOn() {
        dv::GameObject* root = Named("ShareSheet");
        return root && root->GetComponent<dv::ui::Canvas>()->isActiveAndEnabled();
    }
    void Show(dv::ShareRequest request) {
        sheet.Show(std::move(request), [this](const dv::ShareResult& r) { results.push_back(r); });
    }
    void Press(const std::string& name) {
        dv::GameObject* go = Named(name);
        ASSERT_TRUE(go) << name;
        go->GetComponent<dv::ui::Button>()->Press();
        Step();
    }
    std::string Status() { return Named("Status")->GetComponent<dv::ui::Text>()->text(); }

    std::shared_ptr<dv::RecordingClipboard> clipboard = std::make_shared<dv::RecordingClipboard>();
    std::shared_ptr<dv::RecordingLauncher> launcher = std::make_shared<dv::RecordingLauncher>();
    dv::test::TempDir pictures;
    dv::DesktopShareSheet sheet;
    std::vector<dv::ShareResult> results;
    int grabs = 0;
    bool sheetDrawnAtGrab = true;
};

TEST_F(ShareSheetTest, TheTargetsFollowThePictureAndTheExcludedOptions) {
    struct Case {
        bool screenshot;
        std::vector<ShareOption> excluded;
        std::vector<std::string> targets;
    };
    const Case cases[] = {
        {true, {}, {"ShareCopy", "ShareSavePicture", "ShareOpenFolder", "ShareEmail"}},
        {false, {}, {"ShareCopy", "ShareEmail"}},
        {true, {ShareOption::OpenPicturesFolder, ShareOption::CopyToClipboard}, {"ShareSavePicture", "ShareEmail"}},
        {true,
         {ShareOption::CopyToClipboard, ShareOption::SavePicture, ShareOption::OpenPicturesFolder, ShareOption::Email},
         {}},
    };
    for (const Case& c : cases) {
        dv::ShareRequest r("text", "https://x.org/", c.excluded);
        if (c.screenshot) r.AttachScreenshot();
        Show(std::move(r));
        Step(2);
        std::vector<std::string> shown;
        for (const char* name : {"ShareCopy", "ShareSavePicture", "ShareOpenFolder", "ShareEmail"})
            if (Named(name)) shown.push_back(name);
        EXPECT_EQ(shown, c.targets);
        // The keys start on the first target, or on Close when there is none.
        ASSERT_TRUE(dv::ui::EventSystem::selected());
        EXPECT_EQ(dv::ui::EventSystem::selected()->gameObject()->name, c.targets.empty() ? "ShareClose" : c.targets[0]);
        Press("ShareClose");
    }
    EXPECT_EQ(results.size(), std::size(cases));
}

// The picture is taken once, at the end of the frame that showed the sheet, before the sheet
// is drawn; the sheet shows from the next frame.
TEST_F(ShareSheetTest, ThePictureComesFromTheFrameBeforeTheSheet) {
    dv::ShareRequest r("text", "https://x.org/");
    r.AttachScreenshot();
    Show(std::move(r));
    EXPECT_EQ(grabs, 0) << "not inside Show";
    EXPECT_FALSE(SheetCanvasOn());
    Step();
    EXPECT_EQ(grabs, 1);
    EXPECT_FALSE(sheetDrawnAtGrab);
    EXPECT_TRUE(SheetCanvasOn());
    Step(3);
    EXPECT_EQ(grabs, 1);
    EXPECT_TRUE(Named("Picture")) << "the card shows it";
    // With no picture to be had (no window), the picture's targets are left out.
    sheet.grab = [] { return dv::Bitmap(); };
    dv::ShareRequest again("text", "https://x.org/");
    again.AttachScreenshot();
    Show(std::move(again));
    Step(2);
    EXPECT_EQ(results.size(), 1u) << "the first sheet closed as the second came";
    EXPECT_FALSE(Named("ShareSavePicture"));
    EXPECT_TRUE(Named("ShareCopy"));
}

TEST_F(ShareSheetTest, EachTargetDoesItsJobAndSaysWhatFailed) {
    dv::ShareRequest r("Beat me & my score", "https://x.org/?a=1");
    r.AttachScreenshot();
    Show(std::move(r));
    Step();
    Press("ShareCopy");
    EXPECT_EQ(clipboard->GetText(), "Beat me & my score https://x.org/?a=1");
    Press("ShareSavePicture");
    EXPECT_TRUE(Status().starts_with("Saved as ")) << Status();
    Press("ShareSavePicture");
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(sheet.picturesFolder)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "saving again keeps the one picture";
    EXPECT_NE(Status().find(sheet.picturesFolder + "/Dronvik "), std::string::npos) << Status();
    Press("ShareOpenFolder");
    Press("ShareEmail");
    ASSERT_EQ(launcher->opened().size(), 2u);
    EXPECT_EQ(launcher->opened()[0], sheet.picturesFolder);
    EXPECT_EQ(launcher->opened()[1],
              "mailto:?subject=Dronvik&body=Beat%20me%20%26%20my%20score%0D%0A%0D%0Ahttps%3A%2F%2Fx.org%2F%3Fa%3D1");

    // Failures: said on the card, not counted as used.
    dv::Clipboard::SetCurrent(std::make_shared<RefusingClipboard>());
    Press("ShareCopy");
    EXPECT_EQ(Status(), "Couldn't copy: no window");
    launcher->FailWith("xdg-open: No such file or directory");
    Press("ShareEmail");
    EXPECT_EQ(Status(), "Couldn't open a new mail: xdg-open: No such file or directory");
    PressKey(dv::Key::Escape);
    Step();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].used, (std::vector<ShareOption>{ShareOption::CopyToClipboard, ShareOption::SavePicture,
                                                         ShareOption::SavePicture, ShareOption::OpenPicturesFolder,
                                                         ShareOption::Email}));
}

TEST_F(ShareSheetTest, APictureThatCannotBeSavedSaysWhy) {
    std::ofstream(pictures.path() + "/Dronvik") << "a file where the folder should be";
    dv::ShareRequest r("text", "https://x.org/");
    r.AttachScreenshot();
    Show(std::move(r));
    Step();
    Press("ShareSavePicture");
    EXPECT_TRUE(Status().starts_with("Couldn't save the picture: cannot make ")) << Status();
    Press("ShareClose");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].used.empty());
}

// However the sheet ends (its button, Escape, a press outside the card, its scene ending), the
// completion runs exactly once.
TEST_F(ShareSheetTest, TheCompletionRunsOnceHoweverTheSheetEnds) {
    dv::SceneManager::Register("A", 0, [] { dv::GameObject::Create("Thing"); });
    dv::SceneManager::Register("B", 1, [] { dv::GameObject::Create("Other"); });
    dv::SceneManager::LoadScene("A");
    Step();
    const std::vector<std::function<void()>> endings = {
        [&] { Press("ShareClose"); },
        [&] { PressKey(dv::Key::Escape); },
        [&] {
            PointerDown({5.0f, 5.0f});
            Step();
            PointerUp();
            Step();
        },
        [&] {
            dv::SceneManager::LoadScene("B");
            Step(2);
        },
    };
    for (size_t i = 0; i < endings.size(); ++i) {
        SCOPED_TRACE(i);
        results.clear();
        Show(dv::ShareRequest("text", "https://x.org/"));
        Step();
        ASSERT_TRUE(sheet.isOpen());
        endings[i]();
        Step(2);
        EXPECT_EQ(results.size(), 1u);
        EXPECT_FALSE(sheet.isOpen());
        EXPECT_FALSE(Named("ShareSheet"));
    }
}

}  // namespace
