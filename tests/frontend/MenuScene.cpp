#include "frontend/MenuScene.h"

#include "achievements/AchievementManager.h"
#include "persistence/PrefKeys.h"
#include "persistence/SaveSystem.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/animation/AnimatorController.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"

#include <filesystem>

namespace {

std::shared_ptr<dv::AnimatorController> BoolController(const char* name, const char* boolName) {
    auto c = std::make_shared<dv::AnimatorController>(name);
    c->AddBool(boolName);
    c->AddState("Idle");
    return c;
}

dv::ui::Text* Label(const std::string& name, dv::Transform* parent) {
    return dv::GameObject::Create(name, parent)->AddComponent<dv::ui::Text>();
}

dv::GameObject* Hidden(const std::string& name, dv::Transform* parent = nullptr) {
    dv::GameObject* go = dv::GameObject::Create(name, parent);
    go->SetActive(false);
    return go;
}

}  // namespace

void MenuSceneTest::SetUp() {
    EngineFixture::SetUp();
    dv::AnalyticsService::SetCurrent(analytics);
    dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
}

void MenuSceneTest::FreshData() {
    StartEngine();
    dv::Prefs::DeleteAll();
    std::filesystem::remove(dv::SaveSystem::StatsPath());
    std::filesystem::remove(dv::SaveSystem::PlayerPath());
    dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
}

void MenuSceneTest::TearDown() {
    dv::AnalyticsService::SetCurrent(nullptr);
    EngineFixture::TearDown();
}

void MenuSceneTest::BuildMenu(const MenuSceneOptions& options) {
    tabs.clear();
    panels.clear();
    statsTabs.clear();
    statsPanels.clear();
    Build([&] {
        gm = dv::GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->isOnGamplay = false;
        gm->inGameAdReward = false;
        trainingAnim = dv::GameObject::Create("TrainingButton")->AddComponent<dv::Animator>();
        trainingAnim->SetController(BoolController("TwoStep", "Clicked"));
        gm->trainingButton = trainingAnim;

        if (options.withKeeper) {
            keeper = dv::GameObject::Create("AdsCooldown")->AddComponent<AdsCooldown>();
            keeper->menuCooldownTime = 30.0f;
            keeper->characterCooldownTime = 30.0f;
        }
        if (options.withVersionHandler)
            dv::GameObject::Create("Version")->AddComponent<VersionHandler>()->version = options.version;

        dv::GameObject* menuObj = dv::GameObject::Create("MainMenu");
        menu = menuObj->AddComponent<MainMenu>();
        menu->levelToLoad = "Run";
        menu->cameraSpeed = 6.0f;
        row = dv::GameObject::Create("Carousel");
        menu->charSwitchHolder = row->transform();
        for (int i = 0; i < 4; ++i) {
            dv::GameObject* model = dv::GameObject::Create(NAMES[i], row->transform());
            model->transform()->SetLocalPosition({MainMenu::CHARACTER_SPACING * static_cast<float>(i), 0.0f, 0.0f});
            auto* c = model->AddComponent<Character>();
            c->CharName = NAMES[i];
            c->price = PRICES[i];
            c->switchPage = true;
            menu->theChars.emplace_back(model);
        }

        dv::GameObject* screen = Hidden("CharacterScreen");
        dv::Transform* s = screen->transform();
        menu->switchingScreen = screen;
        menu->charTittle = Label("Title", s);
        menu->switchPlayButton = dv::GameObject::Create("PlayButton", s);
        dv::GameObject* unlock = dv::GameObject::Create("UnlockButton", s);
        menu->switchUnlockButton = unlock;
        menu->unlockButtonIMG = {dv::Ref<dv::GameObject>(Hidden("CoinIcon", unlock->transform())),
                                 dv::Ref<dv::GameObject>(dv::GameObject::Create("OtherIcon", unlock->transform()))};
        menu->unlockButtonText = Label("Price", unlock->transform());
        menu->charLockedImg = dv::GameObject::Create("Lock", s);
        dv::GameObject* getCoins = Hidden("GetCoinsWindow", s);
        menu->switchGetCoinsButton = getCoins;
        watchAd = dv::GameObject::Create("WatchAd", getCoins->transform())->AddComponent<dv::ui::Button>();
        menu->switchButton = watchAd;
        menu->switchNotEnoughCoinsButton = Hidden("NotEnoughWindow", s);
        menu->coinsText = Label("Coins", nullptr);
        menu->infectedText = Label("Infected", nullptr);

        if (!options.withUi) return;
        dv::GameObject* uiObj = dv::GameObject::Create("UI");
        ui = uiObj->AddComponent<UI>();
        auto* click = dv::GameObject::Create("Click", uiObj->transform())->AddComponent<dv::AudioSource>();
        ui->audioEffects = click;
        ui->click = dv::AudioClip::FromSamples("click", std::vector<float>(441, 0.1f), 22050, 1);
        ui->BottomMenu = dv::GameObject::Create("BottomMenu");
        ui->charHolder = dv::GameObject::Create("CharHolder");
        ui->switchingChars = row;
        auto tabController = BoolController("Tab", "open");
        // No shop in this menu: tab and panel 0 stay empty.
        tabs.push_back(nullptr);
        panels.push_back(nullptr);
        for (int i = 1; i <= 4; ++i) {
            dv::GameObject* tab = dv::GameObject::Create("Tab" + std::to_string(i), ui->BottomMenu->transform());
            tab->AddComponent<dv::ui::Button>()->onClick.AddListener([this, i] { ui->animBottom_Button(i); });
            tab->AddComponent<dv::Animator>()->SetController(tabController);
            tabs.push_back(tab);
            panels.push_back(i == 1 ? screen : Hidden("Panel" + std::to_string(i)));
        }
        panels.push_back(Hidden("Options"));
        for (dv::GameObject* t : tabs) ui->bottom_btn.emplace_back(t);
        for (dv::GameObject* p : panels) ui->Panels.emplace_back(p);

        stats = dv::GameObject::Create("Stats", panels[4]->transform())->AddComponent<StatsManager>();
        dv::Transform* st = stats->transform();
        stats->bestScore = Label("BestScore", st);
        stats->bestRun = Label("BestRun", st);
        stats->bestInfectious = Label("BestInfected", st);
        stats->totalInfected = Label("TotalInfected", st);
        stats->achievementScore = Label("Points", st);
        statsTabs = {nullptr, dv::GameObject::Create("RecordsTab", st), dv::GameObject::Create("AchievementsTab", st)};
        statsPanels = {nullptr, Hidden("RecordsPanel", st), Hidden("AchievementsPanel", st)};
        for (size_t i = 1; i < statsTabs.size(); ++i) {
            const int32_t k = static_cast<int32_t>(i);
            statsTabs[i]->AddComponent<dv::ui::Button>()->onClick.AddListener(
                [this, k] { stats->animBottom_Button(k); });
            statsTabs[i]->AddComponent<dv::Animator>()->SetController(tabController);
        }
        for (dv::GameObject* t : statsTabs) stats->bottom_btn.emplace_back(t);
        for (dv::GameObject* p : statsPanels) stats->Panels.emplace_back(p);

        achievements = dv::GameObject::Create("Achievements")->AddComponent<AchievementManager>();
        achievements->content = statsPanels[2]->transform();
    });
    Step();
    SetCoins(options.coins);
}

void MenuSceneTest::SetCoins(int32_t coins) {
    gm->coinsCollected = coins;
    menu->UpdateCoins();
    menu->UnlockCheck();
}

void MenuSceneTest::OpenTab(int32_t tab) {
    ui->animBottom_Button(tab);
    Simulate(0.25);
}

int MenuSceneTest::EventCount(const std::string& name) const {
    return static_cast<int>(analytics->Events(name).size());
}

std::string MenuSceneTest::LastCharacterParam(const std::string& event) const {
    const auto events = analytics->Events(event);
    if (events.empty() || events.back().parameters.empty()) return "";
    return events.back().parameters[0].text();
}
