// Achievements: the catalogue, unlocking once with one banner, the stored flags across a
// restart, the threshold table, and resetting.

#include "achievements/AchievementDropdownController.h"
#include "achievements/AchievementManager.h"
#include "achievements/AchievementNotifictionController.h"
#include "achievements/AchievementUnlock.h"
#include "achievements/AchievemntItemController.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/animation/AnimatorController.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "run/GameManager.h"
#include "support/EngineFixture.h"

#include <optional>
#include <set>

namespace {

using A = Achievements;

int32_t N(A a) { return static_cast<int32_t>(a); }
const std::string& IdOf(A a) { return AchievementDatabase::Catalogue()->achievements[static_cast<size_t>(N(a))].id; }

class AchievementsTest : public dv::test::EngineFixture {
protected:
    // A run scene (GameManager on gameplay) or a menu (no GameManager) with a manager, the
    // banner and the unlock translator.
    void BuildScene(bool runScene) {
        Build([&] {
            if (runScene) dv::GameObject::Create("GameManager")->AddComponent<GameManager>();
            auto controller = std::make_shared<dv::AnimatorController>();
            controller->AddTrigger(AchievementNotifictionController::TRIGGER_APPEAR);
            controller->AddState("Hidden");
            auto* bannerObj = dv::GameObject::Create("Banner");
            anim = bannerObj->AddComponent<dv::Animator>();
            anim->SetController(controller);
            banner = bannerObj->AddComponent<AchievementNotifictionController>();
            banner->anim = anim;
            banner->achievementTittleLabel =
                dv::GameObject::Create("Title", bannerObj->transform())->AddComponent<dv::ui::Text>();
            auto* go = dv::GameObject::Create("Achievements");
            manager = go->AddComponent<AchievementManager>();
            manager->achievementNotifictionController = banner;
            unlock = go->AddComponent<AchievementUnlock>();
        });
        Step();
    }
    // The banner was raised since the last call (the trigger is consumed here).
    bool TakeBanner() {
        const bool raised = anim->GetBool(AchievementNotifictionController::TRIGGER_APPEAR);
        anim->ResetTrigger(AchievementNotifictionController::TRIGGER_APPEAR);
        return raised;
    }
    std::vector<int32_t> Unlocked() const {
        std::vector<int32_t> out;
        for (int32_t n = 0; n < ACHIEVEMENT_COUNT; ++n)
            if (manager->IsUnlocked(n)) out.push_back(n);
        return out;
    }

    dv::Animator* anim = nullptr;
    AchievementNotifictionController* banner = nullptr;
    AchievementManager* manager = nullptr;
    AchievementUnlock* unlock = nullptr;
};

TEST(AchievementCatalogue, HoldsOneRealEntryPerMemberWithUniqueKeys) {
    const auto& entries = AchievementDatabase::Catalogue()->achievements;
    ASSERT_EQ(entries.size(), static_cast<size_t>(ACHIEVEMENT_COUNT));
    std::set<std::string> ids;
    for (const auto& e : entries) {
        EXPECT_FALSE(e.id.empty());
        EXPECT_FALSE(e.title.empty());
        EXPECT_FALSE(e.description.empty());
        EXPECT_GT(e.score, 0) << e.id;
        ids.insert(e.id);
        for (const auto& key : dv::PREF_KEYS) EXPECT_NE(e.id, key.name) << "shares a stored key";
    }
    EXPECT_EQ(ids.size(), entries.size()) << "ids must be unique";
    EXPECT_EQ(entries[1].title, "First Steps");
    EXPECT_EQ(entries[1].description, "Run 1000 m in one run");
    EXPECT_EQ(AchievementName(A::FithMeter), "FithMeter");
    EXPECT_EQ(AchievementName(static_cast<A>(25)), "");
}

TEST_F(AchievementsTest, RunSceneBuildsHiddenItemsFromStoredFlags) {
    dv::Prefs::SetInt(IdOf(A::FirstCoin), 1);
    dv::Prefs::SetInt(IdOf(A::FirstBump), 2);  // anything but 1 reads as locked
    BuildScene(true);
    ASSERT_EQ(manager->achievementItems.size(), static_cast<size_t>(ACHIEVEMENT_COUNT));
    for (const auto& item : manager->achievementItems) {
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->gameObject()->activeSelf());
    }
    EXPECT_EQ(Unlocked(), std::vector<int32_t>{N(A::FirstCoin)});
    EXPECT_EQ(manager->achievementItems[3]->achievement.id, IdOf(A::FirstCoin));
}

TEST_F(AchievementsTest, UnlocksOnceWithOneBannerAndKeepsItAcrossARestart) {
    BuildScene(true);
    manager->UnlockAchievement(A::FirstMeter);
    EXPECT_TRUE(TakeBanner());
    EXPECT_EQ(banner->achievementTittleLabel->text(), "First Steps");
    EXPECT_EQ(manager->achievementToShow, N(A::FirstMeter));
    EXPECT_EQ(dv::Prefs::GetInt(IdOf(A::FirstMeter)), 1);

    manager->UnlockAchievement(A::FirstMeter);
    EXPECT_FALSE(TakeBanner()) << "a second unlock raises no banner";

    StartEngine();  // the game is closed and started again
    BuildScene(true);
    EXPECT_EQ(Unlocked(), std::vector<int32_t>{N(A::FirstMeter)});
    manager->UnlockAchievement(A::FirstMeter);
    EXPECT_FALSE(TakeBanner());
}

TEST_F(AchievementsTest, ReportedValuesMapToAchievements) {
    struct Case {
        const char* what;
        std::function<void(AchievementUnlock&)> report;
        std::optional<A> unlocks;
    };
    const std::vector<Case> cases = {
        {"end of tutorial", [](auto& u) { u.UnlockTutorial(); }, A::Tutorial},
        {"1000 m", [](auto& u) { u.UnlockFirstMeter(1000.0f); }, A::FirstMeter},
        {"1500 m is no threshold", [](auto& u) { u.UnlockFirstMeter(1500.0f); }, std::nullopt},
        {"10000 m", [](auto& u) { u.UnlockFirstMeter(10000.0f); }, A::FithMeter},
        {"20000 m", [](auto& u) { u.UnlockFirstMeter(20000.0f); }, A::SixMeter},
        {"100 bumped", [](auto& u) { u.UnlockFirstBump(100); }, A::FirstBump},
        {"15000 bumped", [](auto& u) { u.UnlockFirstBump(15000); }, A::SixBump},
        {"99 bumped", [](auto& u) { u.UnlockFirstBump(99); }, std::nullopt},
        {"250 coins", [](auto& u) { u.UnlockFirstCoin(250); }, A::SecondCoin},
        {"800 coins", [](auto& u) { u.UnlockFirstCoin(800); }, A::ForthCoin},
        {"2000 points", [](auto& u) { u.UnlockNotNovice(2000); }, A::FirstScore},
        {"35000 points", [](auto& u) { u.UnlockNotNovice(35000); }, A::SixScore},
        {"35001 points", [](auto& u) { u.UnlockNotNovice(35001); }, std::nullopt},
    };
    BuildScene(true);
    for (const auto& c : cases) {
        manager->LockAllAchievements();
        TakeBanner();
        c.report(*unlock);
        const std::vector<int32_t> expected = c.unlocks ? std::vector<int32_t>{N(*c.unlocks)} : std::vector<int32_t>{};
        EXPECT_EQ(Unlocked(), expected) << c.what;
        EXPECT_EQ(TakeBanner(), c.unlocks.has_value()) << c.what;
    }
}

TEST_F(AchievementsTest, ReachedValuesUnlockEveryThresholdPassed) {
    BuildScene(true);
    unlock->UnlockReachedCoins(260);  // a big coin carried the run from 99 past 250
    EXPECT_EQ(Unlocked(), (std::vector<int32_t>{N(A::FirstCoin), N(A::SecondCoin)}));
    unlock->UnlockReachedMeters(999.9f);
    unlock->UnlockReachedMeters(1000.6f);
    unlock->UnlockReachedBumps(100);
    unlock->UnlockReachedScores(1999);
    EXPECT_EQ(Unlocked(), (std::vector<int32_t>{N(A::FirstMeter), N(A::FirstBump), N(A::FirstCoin), N(A::SecondCoin)}));
}

TEST_F(AchievementsTest, LockAllDeletesEveryKeyAndTheNextLoadShowsAllLocked) {
    BuildScene(true);
    for (A a : {A::Tutorial, A::SixScore, A::ThirdBump}) manager->UnlockAchievement(a);
    manager->LockAllAchievements();
    for (const auto& e : AchievementDatabase::Catalogue()->achievements) EXPECT_FALSE(dv::Prefs::HasKey(e.id)) << e.id;
    EXPECT_TRUE(Unlocked().empty());
    manager->LoadAchievementsTable();
    EXPECT_TRUE(Unlocked().empty());
    manager->UnlockAchievement(A::SixScore);
    EXPECT_TRUE(TakeBanner()) << "a reset achievement can be earned again";
}

TEST_F(AchievementsTest, NumbersWithoutAnItemAndMissingObjectsAreIgnored) {
    BuildScene(false);  // menu: the list is not loaded until its tab opens
    manager->UnlockAchievement(A::FirstMeter);
    EXPECT_FALSE(TakeBanner());
    EXPECT_FALSE(dv::Prefs::HasKey(IdOf(A::FirstMeter)));

    manager->LoadAchievementsTable();
    for (auto& item : manager->achievementItems) EXPECT_TRUE(item->gameObject()->activeSelf()) << "shown in the menu";
    manager->UnlockAchievement(-1);
    manager->UnlockAchievement(ACHIEVEMENT_COUNT);
    EXPECT_TRUE(Unlocked().empty());

    dv::DestroyImmediate(banner->gameObject());
    manager->UnlockAchievement(A::FirstScore);  // no banner in this scene: still unlocked
    EXPECT_TRUE(manager->IsUnlocked(N(A::FirstScore)));

    dv::DestroyImmediate(manager->gameObject());
    EXPECT_FALSE(AchievementManager::instance);
    AchievementUnlock::instance = nullptr;
    Build([] { dv::GameObject::Create("Late")->AddComponent<AchievementUnlock>(); });
    ASSERT_TRUE(AchievementUnlock::instance);
    AchievementUnlock::instance->UnlockTutorial();  // no manager: nothing happens
    EXPECT_FALSE(dv::Prefs::HasKey(IdOf(A::Tutorial)));
}

TEST_F(AchievementsTest, TheFirstLiveManagerKeepsTheSlot) {
    BuildScene(true);
    AchievementManager* first = manager;
    Build([] { dv::GameObject::Create("Second")->AddComponent<AchievementManager>(); });
    EXPECT_EQ(AchievementManager::instance.get(), first);
}

TEST_F(AchievementsTest, AListItemShowsItsEntryAndExactlyOneIcon) {
    BuildScene(false);
    manager->achievementItemPrefab = dv::Prefab("AchievementItem", [](dv::GameObject& root) {
        auto* c = root.AddComponent<AchievemntItemController>();
        auto part = [&root](const char* name) { return dv::GameObject::Create(name, root.transform()); };
        c->unlockIcon = part("Unlocked")->AddComponent<dv::ui::Image>();
        c->lockIcon = part("Locked")->AddComponent<dv::ui::Image>();
        c->titleLabel = part("Title")->AddComponent<dv::ui::Text>();
        c->descriptionLabel = part("Description")->AddComponent<dv::ui::Text>();
        c->scoreLabel = part("Score")->AddComponent<dv::ui::Text>();
    });
    dv::Prefs::SetInt(IdOf(A::SixCoin), 1);
    manager->LoadAchievementsTable();
    ASSERT_EQ(manager->achievementItems.size(), static_cast<size_t>(ACHIEVEMENT_COUNT));
    const auto& entry = AchievementDatabase::Catalogue()->achievements[static_cast<size_t>(N(A::SixCoin))];
    AchievemntItemController* item = manager->achievementItems[static_cast<size_t>(N(A::SixCoin))];
    EXPECT_EQ(item->titleLabel->text(), entry.title);
    EXPECT_EQ(item->descriptionLabel->text(), entry.description);
    EXPECT_EQ(item->scoreLabel->text(), std::to_string(entry.score));
    EXPECT_TRUE(item->unlockIcon->enabled());
    EXPECT_FALSE(item->lockIcon->enabled());
    AchievemntItemController* locked = manager->achievementItems[0];
    EXPECT_FALSE(locked->unlockIcon->enabled());
    EXPECT_TRUE(locked->lockIcon->enabled());

    // Reloading replaces the rows rather than adding to them.
    dv::Ref<AchievemntItemController> old = locked;
    manager->LoadAchievementsTable();
    EXPECT_FALSE(old);
    EXPECT_EQ(manager->achievementItems.size(), static_cast<size_t>(ACHIEVEMENT_COUNT));
}

TEST_F(AchievementsTest, TheTestDropdownListsEveryMemberAndReportsTheChoice) {
    AchievementDropdownController* controller = nullptr;
    Build([&] {
        auto* go = dv::GameObject::Create("Dropdown");
        controller = go->AddComponent<AchievementDropdownController>();
        controller->m_dropdown = go->AddComponent<dv::ui::Dropdown>();
        controller->m_dropdown->AddOptions(std::vector<std::string>{"stale"});
    });
    BuildScene(false);
    ASSERT_EQ(controller->Dropdown()->options().size(), static_cast<size_t>(ACHIEVEMENT_COUNT));
    EXPECT_EQ(controller->Dropdown()->options()[0].text, "Tutorial");
    EXPECT_EQ(controller->Dropdown()->options()[19].text, "FithMeter");
    controller->OnValueChanged.AddListener(manager, &AchievementManager::HandleAhievementDropdownValueChanged);
    controller->Dropdown()->SetValue(N(A::ForthBump));  // the tester picks an option
    EXPECT_EQ(manager->achievementToShow, N(A::ForthBump));
    manager->LoadAchievementsTable();
    manager->UnlockAchievement();  // the tester's unlock button
    EXPECT_TRUE(manager->IsUnlocked(N(A::ForthBump)));
}

}  // namespace
