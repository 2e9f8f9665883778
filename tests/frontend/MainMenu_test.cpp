// The character carousel: browsing and its wrap-around, the selection screen's buttons for
// locked and unlocked characters, unlocking with coins (and the two windows when coins are
// short), choosing and playing, the player file, and the loading screen's copy.

#include "frontend/MenuScene.h"
#include "persistence/PrefKeys.h"
#include "persistence/SaveSystem.h"
#include "platform/engine/FileIO.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

#include <filesystem>

namespace {

class MainMenuTest : public MenuSceneTest {
protected:
    // The selection screen as the character tab opens it, on entry i.
    void ShowCharacter(int i) {
        menu->ChooseChar();
        menu->ResetCarousel();
        for (int k = 0; k < i; ++k) menu->MoveRight();
    }
    float RowX() const { return row->transform()->localPosition().x; }
};

TEST_F(MainMenuTest, AFreshInstallHasTheFirstCharacterUnlockedAndSelected) {
    BuildMenu({.coins = 300});
    EXPECT_EQ(menu->unlockedChars, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(dv::Prefs::GetString(dv::PREF_SELECTED_CHAR), "Runner");
    ASSERT_TRUE(dv::SaveSystem::LoadPlayer()) << "the missing player file was written";

    ShowCharacter(0);
    EXPECT_TRUE(Shown(menu->switchPlayButton));
    EXPECT_FALSE(Shown(menu->switchUnlockButton));
    EXPECT_FALSE(Shown(menu->charLockedImg));
    ShowCharacter(1);  // Ava, 500: too dear for 300
    EXPECT_EQ(menu->charTittle->text(), "Ava");
    EXPECT_FALSE(Shown(menu->switchPlayButton));
    EXPECT_TRUE(Shown(menu->switchUnlockButton));
    EXPECT_EQ(menu->unlockButtonText->text(), "500");
    EXPECT_TRUE(Shown(menu->unlockButtonIMG[0]));
    EXPECT_FALSE(Shown(menu->unlockButtonIMG[1]));
    EXPECT_TRUE(Shown(menu->charLockedImg));
    SetCoins(600);
    EXPECT_FALSE(Shown(menu->charLockedImg)) << "affordable: no lock picture";
}

TEST_F(MainMenuTest, TheCarouselWrapsBothWaysAndEasesToItsTarget) {
    BuildMenu();
    ShowCharacter(0);
    menu->MoveLeft();  // from the first to the last
    EXPECT_EQ(menu->currentChar, 3);
    EXPECT_FLOAT_EQ(menu->camTargetPos.x, -9.0f);
    EXPECT_EQ(menu->charTittle->text(), "Mika");
    Simulate(1.5);
    EXPECT_NEAR(RowX(), -9.0f, 0.01f) << "the row glides to the last entry's place";
    menu->MoveRight();  // from the last back to the start
    EXPECT_EQ(menu->currentChar, 0);
    EXPECT_FLOAT_EQ(menu->camTargetPos.x, 0.0f);
    menu->MoveRight();
    EXPECT_FLOAT_EQ(menu->camTargetPos.x, -3.0f);
    Step();
    EXPECT_GT(RowX(), -9.0f) << "an ease, not a jump";
    menu->DisableCharSelect();
    EXPECT_FALSE(Shown(menu->switchingScreen));
    EXPECT_FLOAT_EQ(menu->camTargetPos.x, 0.0f) << "closing sends the row back to entry 0";
}

TEST_F(MainMenuTest, UnlockingPaysFromTheBalanceOrOffersCoins) {
    struct Case {
        const char* what;
        int32_t coins;
        MenuSceneOptions scene;
        bool adCooling;
        bool unlocked, offer, notEnough;
        bool keeperAfterStart = false;  // a keeper that turns up after the variant removed the scene's
    };
    const Case cases[] = {
        {"balance equal to the price", 500, {}, false, true, false, false},
        {"short, ad available", 499, {}, false, false, true, false},
        {"short, ad cooling down", 499, {}, true, false, false, true},
        {"short, no-ads build",
         499,
         {.withVersionHandler = true, .version = VersionHandler::VersionType::briskLane},
         false,
         false,
         false,
         true},
        {"short, no-ads build with a keeper about",
         499,
         {.withKeeper = false, .withVersionHandler = true, .version = VersionHandler::VersionType::briskLane},
         false,
         false,
         false,
         true,
         true},
        {"short, no cool-down keeper", 499, {.withKeeper = false}, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshData();
        analytics->Clear();
        keeper = nullptr;
        BuildMenu(c.scene);
        SetCoins(c.coins);
        if (c.adCooling) keeper->SwitchCharacterAdcooldown();
        if (c.keeperAfterStart) dv::GameObject::Create("Keeper")->AddComponent<AdsCooldown>();
        ShowCharacter(1);
        const bool lockShownAtPrice = Shown(menu->charLockedImg);
        menu->UnlockChar();

        EXPECT_EQ(menu->unlockedChars[1], c.unlocked);
        EXPECT_EQ(Shown(menu->switchGetCoinsButton), c.offer);
        EXPECT_EQ(Shown(menu->switchNotEnoughCoinsButton), c.notEnough);
        EXPECT_EQ(EventCount("bought_character"), c.unlocked ? 1 : 0);
        if (c.unlocked) {
            EXPECT_TRUE(lockShownAtPrice) << "at exactly the price the lock still shows";
            EXPECT_EQ(menu->currentCoins, 0);
            EXPECT_EQ(gm->coinsCollected, 0);
            EXPECT_EQ(dv::SaveSystem::LoadStats()->coinsCollected, 0);
            EXPECT_EQ(dv::SaveSystem::LoadPlayer()->switchCharUnlocked, (std::vector<bool>{true, true, false, false}));
            EXPECT_TRUE(dv::Prefs::HasKey(dv::PREF_COINS_COLLECTED));
            EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_COINS_COLLECTED), 0);
            EXPECT_EQ(LastCharacterParam("bought_character"), "Ava");
            EXPECT_TRUE(Shown(menu->switchPlayButton));
            EXPECT_FALSE(Shown(menu->switchUnlockButton));
        } else {
            EXPECT_EQ(gm->coinsCollected, c.coins) << "nothing is taken";
        }
    }
}

TEST_F(MainMenuTest, AnUnlockThatCannotBeSavedTakesNoCoins) {
    BuildMenu({.coins = 900});
    const int32_t savedCoins = dv::SaveSystem::LoadStats()->coinsCollected;
    // Something in the player file's way: it cannot be replaced.
    const std::string path = dv::SaveSystem::PlayerPath();
    std::filesystem::remove(path);
    std::filesystem::create_directories(path + "/in-the-way");
    ShowCharacter(1);
    dv::LogCapture log;
    menu->UnlockChar();
    EXPECT_FALSE(menu->unlockedChars[1]);
    EXPECT_EQ(menu->currentCoins, 900);
    EXPECT_EQ(gm->coinsCollected, 900);
    EXPECT_EQ(dv::SaveSystem::LoadStats()->coinsCollected, savedCoins) << "the stats file keeps the coins";
    EXPECT_EQ(EventCount("bought_character"), 0);
    EXPECT_TRUE(log.Contains(dv::LogLevel::ERROR, "Ava stays locked"));
}

TEST_F(MainMenuTest, TheWatchAdButtonStartsTheCoolDownOnceHoweverOftenTheOfferOpens) {
    BuildMenu({.coins = 10});
    ShowCharacter(3);
    for (int i = 0; i < 3; ++i) {
        menu->UnlockChar();
        menu->CloseGetCoinsWindow();
    }
    EXPECT_EQ(watchAd->onClick.listenerCount(), 1);
    menu->UnlockChar();
    watchAd->Press();
    EXPECT_FALSE(keeper->characterRewardedAd);
    menu->UnlockCheck();  // the window closes with the next refresh
    menu->UnlockChar();
    EXPECT_TRUE(Shown(menu->switchNotEnoughCoinsButton)) << "during the cool-down: the plain window";
}

TEST_F(MainMenuTest, ACharacterThatNeedsNoUnlockingCanBeChosenAtOnce) {
    dv::SceneManager::Register("Run", 7, [] {});
    BuildMenu();
    menu->charStats[2]->coinsOrPaid = false;
    ShowCharacter(2);
    EXPECT_TRUE(Shown(menu->switchPlayButton));
    menu->UnlockChar();
    EXPECT_FALSE(menu->unlockedChars[2]) << "nothing to unlock";
    menu->SelectCharacter();
    EXPECT_EQ(dv::Prefs::GetString(dv::PREF_SELECTED_CHAR), "Bruno");
    EXPECT_EQ(LastCharacterParam("menu_played_button"), "Bruno");
    Step();
    EXPECT_EQ(dv::SceneManager::GetActiveScene().name, "Run");
}

TEST_F(MainMenuTest, ALockedCharacterCannotBeChosen) {
    BuildMenu();
    ShowCharacter(1);
    menu->SelectCharacter();
    EXPECT_EQ(dv::Prefs::GetString(dv::PREF_SELECTED_CHAR), "Runner");
    EXPECT_EQ(EventCount("menu_played_button"), 0);
}

TEST_F(MainMenuTest, PlayReportsTheCharacterThatIsPlayedNotTheOneBrowsed) {
    BuildMenu();
    ShowCharacter(3);  // Mika in front, Runner selected
    menu->PlayGame();
    EXPECT_EQ(LastCharacterParam("menu_played_button"), "Runner");
}

TEST_F(MainMenuTest, TheCarouselTakesSwipesOnlyOnTheCharacterScreen) {
    BuildMenu();
    // Home screen: the selection screen is closed.
    PointerDown({800, 360});
    Step();
    PointerHold({600, 360});
    Step();
    PointerUp();
    Step();
    dv::Input::FeedKey(dv::Key::Right, true);
    Step();
    dv::Input::FeedKey(dv::Key::Right, false);
    Step();
    EXPECT_EQ(menu->currentChar, 0);

    ShowCharacter(0);
    dv::Input::FeedKey(dv::Key::Right, true);  // the arrow points the way
    Step();
    dv::Input::FeedKey(dv::Key::Right, false);
    Step();
    EXPECT_EQ(menu->currentChar, 1);
    // A pointer swipe to the left brings in the next character too (the row follows the finger).
    PointerDown({800, 360});
    Step();
    PointerHold({700, 360});
    Step();
    PointerHold({600, 360});
    Step();
    PointerUp();
    Step();
    EXPECT_EQ(menu->currentChar, 2);

    // With a window over the screen the carousel stays put.
    menu->UnlockChar();
    ASSERT_TRUE(Shown(menu->switchNotEnoughCoinsButton) || Shown(menu->switchGetCoinsButton));
    dv::Input::FeedKey(dv::Key::Left, true);
    Step();
    dv::Input::FeedKey(dv::Key::Left, false);
    Step();
    EXPECT_EQ(menu->currentChar, 2);
}

TEST_F(MainMenuTest, TheLoadingScreensCopyTakesNoSwipesAndRunsNoFrameStep) {
    MainMenu* intro = nullptr;
    dv::GameObject* introRow = nullptr;
    Build([&] {
        intro = dv::GameObject::Create("IntroMenu")->AddComponent<MainMenu>();
        intro->introLoading = true;
        introRow = dv::GameObject::Create("Row");
        introRow->transform()->SetLocalPosition({5.0f, 0.0f, 0.0f});
        intro->charSwitchHolder = introRow->transform();
        intro->cameraSpeed = 6.0f;
        intro->switchingScreen = dv::GameObject::Create("Screen");  // even shown
        intro->theChars = {dv::Ref<dv::GameObject>(dv::GameObject::Create("A")),
                           dv::Ref<dv::GameObject>(dv::GameObject::Create("B"))};
        intro->coinsText = dv::GameObject::Create("Coins")->AddComponent<dv::ui::Text>();
    });
    Step();
    EXPECT_EQ(MainMenu::instance.get(), intro);
    PointerDown({800, 360});
    Step();
    PointerHold({600, 360});
    Step();
    PointerUp();
    Step();
    EXPECT_EQ(intro->currentChar, 0);
    dv::Input::FeedKey(dv::Key::Right, true);
    Simulate(0.5);
    EXPECT_EQ(intro->currentChar, 0);
    EXPECT_FLOAT_EQ(introRow->transform()->localPosition().x, 5.0f) << "no frame step moves the row";
    EXPECT_EQ(intro->coinsText->text(), "");
}

TEST_F(MainMenuTest, SavedFlagsAreReadByPosition) {
    struct Case {
        const char* what;
        std::vector<bool> saved;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"the same length", {true, false, true, true}, {true, false, true, true}},
        {"fewer entries: the rest stay locked", {true, true}, {true, true, false, false}},
        {"more entries: the extra ones are ignored",
         {false, false, false, true, true, true},
         {true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshData();
        dv::PlayerData file;
        file.switchCharUnlocked = c.saved;
        file.switchCharName.assign(c.saved.size(), "x");
        ASSERT_TRUE(dv::FileIO::WriteAtomic(dv::SaveSystem::PlayerPath(), file.Encode()));
        BuildMenu();
        EXPECT_EQ(menu->unlockedChars, c.expected);
    }
    // A file that cannot be read keeps the flags as created (entry 0 unlocked by the start).
    FreshData();
    const std::vector<uint8_t> junk{1, 2, 3};
    ASSERT_TRUE(dv::FileIO::WriteAtomic(dv::SaveSystem::PlayerPath(), junk));
    {
        dv::LogCapture quiet;
        BuildMenu();
    }
    EXPECT_EQ(menu->unlockedChars, (std::vector<bool>{true, false, false, false}));
}

}  // namespace
