#include "RunScene.h"

#include "persistence/PrefKeys.h"
#include "persistence/SaveSystem.h"

#include <filesystem>

namespace {

std::shared_ptr<dv::AnimatorController> BoolController(const char* name, std::initializer_list<const char*> bools,
                                                       std::initializer_list<const char*> states) {
    auto c = std::make_shared<dv::AnimatorController>(name);
    for (const char* b : bools) c->AddBool(b);
    for (const char* s : states) c->AddState(s);
    return c;
}

dv::ui::Text* Label(const char* name, dv::Transform* parent) {
    return dv::GameObject::Create(name, parent)->AddComponent<dv::ui::Text>();
}

dv::GameObject* Waiting(const char* name, const char* tag) {
    dv::GameObject* go = dv::GameObject::Create(name);
    go->tag = tag;
    go->transform()->SetPosition({20.0f, 0.9f, 0.0f});
    auto* box = go->AddComponent<dv::BoxCollider>();
    box->SetTrigger(true);
    go->SetActive(false);
    return go;
}

}  // namespace

void RunSceneTest::SetUp() {
    EngineFixture::SetUp();
    analytics = std::make_shared<dv::RecordingAnalytics>();
    dv::AnalyticsService::SetCurrent(analytics);
}

void RunSceneTest::TearDown() {
    dv::AnalyticsService::SetCurrent(nullptr);
    EngineFixture::TearDown();
}

void RunSceneTest::BuildRun(const RunSceneOptions& options) {
    if (options.tutorialKey < 0)
        dv::Prefs::DeleteKey(dv::PREF_IS_TUTORIAL);
    else
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, options.tutorialKey);
    Build([&] {
        dv::GameObject* ground = dv::GameObject::Create("Ground");
        ground->layer = RUN_LAYER_GROUND;
        ground->transform()->SetPosition({-1.75f, -0.5f, 0.0f});
        ground->AddComponent<dv::BoxCollider>()->SetSize({12.0f, 1.0f, 200.0f});

        // The runner: a body that stands on a solid capsule and meets things with a trigger one.
        dv::GameObject* r = dv::GameObject::Create("Runner");
        r->transform()->SetPosition({0.0f, 0.1f, 0.0f});
        body = r->AddComponent<dv::Rigidbody>();
        body->mass = 70.0f;
        body->constraints = dv::RigidbodyConstraints::FREEZE_ROTATION;
        for (bool isTrigger : {false, true}) {
            auto* capsule = r->AddComponent<dv::CapsuleCollider>();
            capsule->SetRadius(0.3f);
            capsule->SetHeight(1.8f);
            capsule->SetCenter({0.0f, 0.83f, 0.0f});
            capsule->SetTrigger(isTrigger);
            if (isTrigger) trigger = capsule;
        }
        auto* runnerAnim = r->AddComponent<dv::Animator>();
        runnerAnim->SetController(BoolController(
            "Runner", {"walking", "onGround", "isSliding", "jump1", "jump2", "jump3", "jump4"}, {"Run"}));
        runner = r->AddComponent<PlayerController>();
        options.settings.player.ApplyTo(*runner);
        runner->theRB = body;
        runner->anim = runnerAnim;
        runner->capsuleCollider = trigger;
        runner->molderHolder = dv::GameObject::Create("ModelHolder", r->transform())->transform();
        runner->characterHolder = dv::GameObject::Create("CharacterHolder", r->transform())->transform();
        dv::GameObject* defaultModel = dv::GameObject::Create("Runner Default", runner->characterHolder);

        smoke = dv::GameObject::Create("Smoke", r->transform());
        smoke->SetActive(false);
        runner->smokeVFX = smoke;

        // The run controller and its screens.
        dv::GameObject* g = dv::GameObject::Create("GameManager");
        gm = g->AddComponent<GameManager>();
        options.settings.gameManager.ApplyTo(*gm);
        gm->thePlayer = runner;
        runner->theGM = gm;
        gm->defualtChar = defaultModel;
        gm->modles = options.modles;
        dv::GameObject* portraitSpot = dv::GameObject::Create("PortraitSpot");
        portraitSpot->layer = 5;
        portraitSpot->transform()->SetPosition({100.0f, 0.0f, 0.0f});
        portraitSpot->transform()->SetEulerAngles({0.0f, 180.0f, 0.0f});
        gm->renderCharacterLocation = portraitSpot->transform();
        dv::GameObject* hud = dv::GameObject::Create("HUD");
        inGameScreen = hud;
        gm->inGameScreen = hud;
        gm->tapMessage = dv::GameObject::Create("TapToStart", hud->transform());
        coinsText = Label("Coins", hud->transform());
        distanceText = Label("Distance", hud->transform());
        gm->coinsText = coinsText;
        gm->distanceText = distanceText;
        gm->infectedText = Label("Infected", hud->transform());
        pauseButton = dv::GameObject::Create("PauseButton", hud->transform());
        gm->pauseButton = pauseButton;
        gm->pauseScreen = dv::GameObject::Create("PauseScreen");
        gm->pauseScreen->SetActive(false);

        deathScreen = dv::GameObject::Create("DeathScreen");
        deathAnim = deathScreen->AddComponent<dv::Animator>();
        // Kept through deactivation, as a screen whose state machine remembers its last screen.
        deathAnim->keepStateOnDisable = true;
        deathAnim->SetController(BoolController("DeathScreen", {"isPlaying", "noAds", "toGameOver"},
                                                {"Death Screen SaveMe", "Death Screen GameOver"}));
        dv::Transform* ds = deathScreen->transform();
        gm->deathScreen = deathScreen;
        saveMeScreen = dv::GameObject::Create("SaveMe", ds);
        gm->saveMeScreen = saveMeScreen;
        reSpwanButton = dv::GameObject::Create("Revive", saveMeScreen->transform());
        gm->reSpwanButton = reSpwanButton;
        saveMeBar = dv::GameObject::Create("SaveMeBar", saveMeScreen->transform())->AddComponent<dv::ui::Slider>();
        gm->saveMeBar = saveMeBar;
        gm->reviveAmountText = Label("RevivesLeft", saveMeScreen->transform());
        doubcoinButton = dv::GameObject::Create("DoubleCoins", ds);
        gm->doubcoinButton = doubcoinButton;
        gm->renderScreenObject = dv::GameObject::Create("Portrait", ds);
        gm->renderScreenObject->SetActive(false);
        const char* names[5] = {"ResultCoins", "ResultDistance", "ResultInfected", "ResultTotal", "ResultScore"};
        for (int i = 0; i < 5; ++i) resultLabels[i] = Label(names[i], ds);
        gm->deathScreenCoins = resultLabels[0];
        gm->deathScreenDistance = resultLabels[1];
        gm->deathScreenInfected = resultLabels[2];
        gm->deathScreenInfectedTotal = resultLabels[3];
        gm->deathScreenBestScore = resultLabels[4];
        for (const char* crown : {"MeterCrown", "InfectedCrown", "ScoreCrown"}) dv::GameObject::Create(crown, ds);
        gm->meterCrown = ds->Find("MeterCrown")->gameObject();
        gm->infectedCrown = ds->Find("InfectedCrown")->gameObject();
        gm->scoreCrown = ds->Find("ScoreCrown")->gameObject();
        deathScreen->SetActive(false);

        dv::GameObject* b = dv::GameObject::Create("MeterBanner", hud->transform());
        banner = b->AddComponent<MeterNotifictionController>();
        banner->achievementTittleLabel = b->AddComponent<dv::ui::Text>();
        banner->anim = b->AddComponent<dv::Animator>();
        auto bannerStates = std::make_shared<dv::AnimatorController>("Banner");
        bannerStates->AddTrigger("Appear");
        bannerStates->AddState("Hidden");
        banner->anim->SetController(bannerStates);
        gm->meterNotifictionController = banner;

        // The fear bar.
        dv::GameObject* f = dv::GameObject::Create("FearBar", hud->transform());
        fearBar = f->AddComponent<dv::ui::Slider>();
        fearAnim = f->AddComponent<dv::Animator>();
        fearAnim->SetController(BoolController("FearBar", {"LowHealth", "LowHealthPartTwo"}, {"Bar"}));
        fear = f->AddComponent<FearSystem>();
        fear->fearBar = fearBar;
        fear->anim = fearAnim;
        fearNotify = dv::GameObject::Create("FearWarning", hud->transform())->AddComponent<dv::Animator>();
        auto warningStates = std::make_shared<dv::AnimatorController>("FearWarning");
        warningStates->AddTrigger("Appear");
        warningStates->AddState("Fear Notify shown");
        warningStates->AddState("Fear Notify idle");
        fearNotify->SetController(warningStates);
        fear->notifyAnim = fearNotify;
        ApplyFearSettings(*fear, options.settings);

        dv::GameObject* a = dv::GameObject::Create("Achievements");
        a->AddComponent<AchievementManager>();
        a->AddComponent<AchievementUnlock>();
        if (options.withVersionHandler) {
            auto* v = dv::GameObject::Create("Version")->AddComponent<VersionHandler>();
            v->version = options.version;
        }

        hazard = Waiting("Rock", "Hazard");
        coin = Waiting("Coin", "Coin");
        bigCoin = Waiting("BigCoin", "BigCoin");
        dv::GameObject* p = Waiting("Person", "Infected");
        auto* personBody = p->AddComponent<dv::Rigidbody>();
        personBody->constraints = dv::RigidbodyConstraints::FREEZE_ALL;
        personBody->useGravity = false;
        auto* personAnim = p->AddComponent<dv::Animator>();
        personAnim->SetController(BoolController("Person", {"IsDead"}, {"Stand"}));
        person = p->AddComponent<InfectedPerson>();
        person->theRB = personBody;
        person->anim = personAnim;
    });
    Step();  // scene start
}

void RunSceneTest::FreshEngine() {
    StopEngine();
    std::filesystem::remove(dataDir() + dv::SaveSystem::STATS_FILE);
    StartEngine();
    dv::Prefs::DeleteAll();
}

void RunSceneTest::Touch() {
    PointerDown();
    Step();
    PointerUp();
}

void RunSceneTest::PutOnRunner(dv::GameObject* thing) {
    const dv::Vector3 p = runner->transform()->position();
    thing->transform()->SetPosition({p.x, p.y + 0.9f, p.z});
    thing->SetActive(true);
    Step(3);  // at least one physics step, then its trigger callbacks
}
