// The menu scene's controller objects, its sounds and its 3D stage: the selected character on
// a lit stand, the carousel of every character on its own pedestal, and a small park around
// them under the sky.
#include "content/Scenes.h"
#include "content/anim/Controllers.h"
#include "content/build/SceneBlocks.h"
#include "content/build/SessionObjects.h"
#include "content/build/SocialObjects.h"
#include "content/menu/MenuSceneBuild.h"
#include "content/models/FigureModels.h"
#include "content/models/MeshAssembly.h"
#include "content/models/Palette.h"
#include "content/models/PropModels.h"
#include "content/sound/SoundBank.h"

#include "achievements/AchievementManager.h"
#include "ads/AdsInter.h"
#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "camera/App_Initialize.h"
#include "camera/SetDancing.h"
#include "frontend/Character.h"
#include "frontend/MainMenu.h"
#include "frontend/VersionHandler.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/SceneLighting.h"
#include "run/GameManager.h"

namespace content {

using dv::GameObject;
using dv::Vector3;
namespace pal = palette;

namespace {

constexpr float PEDESTAL_HEIGHT = 0.32f;

// Starts the ads manager's wait for a ready video, after which the home screen's free-coins
// button shows (while its offer is not cooling down).
class CoinsAdStarter : public dv::Component {
public:
    void Start() override {
        if (AdsManager* ads = AdsManager::instance) ads->StartCoroutine(ads->EnableCoinsAd());
    }
};

dv::Mesh Pedestal(float radius, dv::Color body, dv::Color top) {
    const dv::Mesh base = dv::MeshBuilder::Cylinder(radius, PEDESTAL_HEIGHT - 0.06f, 28, body);
    const dv::Mesh rim = dv::MeshBuilder::Cylinder(radius * 1.06f, 0.07f, 28, dv::Color{0.95f, 0.84f, 0.4f, 1.0f});
    const dv::Mesh face = dv::MeshBuilder::Cylinder(radius * 0.92f, 0.02f, 28, top);
    const dv::MeshPart parts[] = {
        {&base, dv::MeshBuilder::Placement({0, (PEDESTAL_HEIGHT - 0.06f) * 0.5f, 0}), {}},
        {&rim, dv::MeshBuilder::Placement({0, PEDESTAL_HEIGHT - 0.05f, 0}), {}},
        {&face, dv::MeshBuilder::Placement({0, PEDESTAL_HEIGHT - 0.005f, 0}), {}},
    };
    return dv::MeshBuilder::Merge(parts);
}

// Sparkles rising around a character's feet: its aura.
dv::Prefab AuraTemplate() {
    return dv::Prefab("Aura", [](GameObject& root) {
        auto* ps = root.AddComponent<dv::ParticleSystem>();
        ps->looping = true;
        ps->playOnAwake = true;
        ps->rateOverTime = 9.0f;
        ps->maxParticles = 24;
        ps->startLifetime = {1.2f, 1.8f};
        ps->startSpeed = {0.35f, 0.7f};
        ps->startSize = {0.05f, 0.1f};
        ps->startColor = {1.0f, 0.86f, 0.4f, 0.9f};
        ps->colorOverLifetime = dv::Gradient::Linear({1, 1, 1, 1}, {1, 1, 1, 0});
        ps->shapeAngle = 5.0f;
        ps->shapeRadius = 0.55f;
        ps->simulationSpace = dv::ParticleSimulationSpace::LOCAL;
        root.transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // the cone points up
        root.AddComponent<dv::ParticleRenderer>()->blend = dv::ParticleBlend::Additive;
    });
}

// A character standing for show on `holder`: posed from the holder's animator, doing its
// idle gestures. Returns the figure's model.
GameObject* ShowFigure(GameObject& holder, const FigureLook& look, const std::string& modelName) {
    holder.AddComponent<dv::Animator>()->SetController(Controllers::Showcase());
    holder.AddComponent<SetDancing>()->mainMenu = true;
    return AddFigure(holder, look, nullptr, modelName).model;
}

void Scenery() {
    GameObject* park = GameObject::Create("Park");
    // The lawn in small tiles, so the world's bend curves it like the rest (one big face would
    // bend only at its corners). Thin slabs: their sides, which no one sees, cost nothing to draw.
    GameObject* ground = Child("Ground", *park, {0.0f, -0.01f, 0.0f});
    AddMesh(*ground, Cached("menu ground", [] {
        MeshAssembly lawn;
        constexpr float TILE = 6.0f;
        for (int ix = -6; ix < 6; ++ix)
            for (int iz = -10; iz < 2; ++iz) {
                const bool light = (ix + iz) % 2 == 0;
                lawn.Add(dv::MeshBuilder::Box({TILE, 0.02f, TILE}, light ? pal::GRASS : pal::GRASS_DARK),
                         {(ix + 0.5f) * TILE, 0.0f, (iz + 0.5f) * TILE});
            }
        return lawn.Build();
    }));
    // Trees and houses behind the stand, a little apart so the characters stand clear.
    struct Piece {
        int kind;  // 0 tree, 1 house, 2 rock
        int variant;
        Vector3 at;
        float yaw;
    };
    const Piece pieces[] = {
        {1, 0, {-9.0f, 0, -16.0f}, 20.0f}, {1, 1, {8.5f, 0, -18.0f}, -15.0f}, {0, 0, {-4.5f, 0, -9.0f}, 0.0f},
        {0, 1, {4.8f, 0, -10.5f}, 40.0f},  {0, 2, {-11.0f, 0, -7.0f}, 0.0f},  {0, 0, {12.0f, 0, -9.0f}, 10.0f},
        {0, 1, {-1.5f, 0, -21.0f}, 0.0f},  {0, 2, {2.5f, 0, -24.0f}, 0.0f},   {2, 0, {-3.2f, 0, -4.0f}, 30.0f},
        {2, 0, {3.6f, 0, -5.0f}, 0.0f},    {0, 0, {-16.0f, 0, -14.0f}, 0.0f}, {0, 2, {17.0f, 0, -15.0f}, 0.0f},
    };
    int i = 0;
    for (const Piece& p : pieces) {
        GameObject* go = Child("Scenery " + std::to_string(i++), *park, p.at);
        go->transform()->SetLocalEulerAngles({0.0f, p.yaw, 0.0f});
        const std::string key = "menu prop " + std::to_string(p.kind) + "." + std::to_string(p.variant);
        AddMesh(*go, Cached(key, [p] {
            switch (p.kind) {
                case 0: return PropModels::Tree(p.variant);
                case 1: return PropModels::House(p.variant);
                default: return PropModels::Rock();
            }
        }));
    }
    for (auto [x, y, z, v] :
         {std::tuple{-9.0f, 10.5f, -30.0f, 0}, {11.0f, 11.5f, -34.0f, 1}, {-20.0f, 13.0f, -42.0f, 1}}) {
        GameObject* cloud = Child("Cloud", *park, {x, y, z});
        AddMesh(*cloud, Cached("menu cloud " + std::to_string(v), [v] { return PropModels::Cloud(v); }));
    }
}

}  // namespace

void BuildMenuController(MenuSceneBuild& b) {
    const MenuContentSettings& s = b.settings;
    GameObject* controller = GameObject::Create("GameManager");
    b.gm = controller->AddComponent<GameManager>();
    b.gm->isOnGamplay = false;
    b.gm->inGameAdReward = false;
    b.gm->adsCoinAddition = s.adsCoinAddition;

    GameObject::Create("App")->AddComponent<App_Initialize>();
    AddAnalyticsObjects();
    GameObject::Create("VersionHandler")->AddComponent<VersionHandler>()->version = VersionHandler::VersionType::normal;
    GameObject::Create("Achievements")->AddComponent<AchievementManager>();

    // The interstitials' rhythm counts the menu's loads; the ads manager enables it.
    GameObject* ads = GameObject::Create("AdsManager");
    auto* inter = ads->AddComponent<AdsInter>();
    inter->SetEnabled(false);
    b.ads = ads->AddComponent<AdsManager>();
    b.ads->interAds = inter;
    ads->AddComponent<CoinsAdStarter>();
    AddAdsCooldown();

    b.menu = GameObject::Create("MainMenu")->AddComponent<MainMenu>();
    b.menu->levelToLoad = s.levelToLoad.empty() ? std::string(RUN_SCENE) : s.levelToLoad;
    b.menu->cameraSpeed = s.cameraSpeed;

    b.sharing = AddSharing(s.share);
    AddReviewPrompt();
}

void BuildMenuAudio(MenuSceneBuild& b) {
    GameObject* root = GameObject::Create("Audio");
    auto* am = root->AddComponent<AudioManager>();
    am->audioMixer = SessionMixer();
    auto* music = Child("Menu music", *root)->AddComponent<dv::AudioSource>();
    music->clip = SoundBank::Get().MenuMusic();
    music->loop = true;
    music->playOnAwake = true;
    music->outputAudioMixerGroup = SessionMixer()->FindGroup("Music");
    am->menuMusic = music;
    b.audio = am;
    b.gm->theAM = am;
}

void BuildStage(MenuSceneBuild& b) {
    GameObject* sun = GameObject::Create("Sun");
    auto* look = sun->AddComponent<dv::SceneLighting>();
    look->lightDirection = {0.45f, -0.85f, -0.55f};  // from over the camera's left shoulder
    look->ambientColor = {0.42f, 0.45f, 0.54f, 1.0f};
    look->fogStart = 30.0f;
    look->fogEnd = 90.0f;

    GameObject* eye = GameObject::Create("Main Camera");
    auto* cam = eye->AddComponent<dv::Camera>();
    cam->fieldOfView = 34.0f;
    cam->minHorizontalFieldOfView = 57.0f;  // what 16:9 shows across: tall windows see the stand whole
    cam->farClip = 120.0f;
    eye->transform()->SetPosition({0.0f, 1.75f, 7.2f});
    eye->transform()->LookAt({0.0f, 1.0f, 0.0f});
    b.menu->theCamera = eye->transform();

    Scenery();

    // The characters a run can place, by name (the selection is stored by name).
    std::vector<FigureLook> looks;
    for (int i = 0; i < FigureModels::RUNNER_COUNT; ++i) looks.push_back(FigureModels::Runner(i));
    for (const FigureLook& look : looks)
        b.gm->modles.push_back(dv::Prefab(look.name, [look](GameObject& root) { AddFigure(root, look, nullptr); }));

    // Home: the stand with the selected character.
    b.stand = GameObject::Create("Stand");
    AddMesh(*b.stand,
            Cached("menu stand", [] { return Pedestal(1.05f, pal::Rgb(70, 86, 150), pal::Rgb(150, 190, 255)); }));
    GameObject* holder = Child("Character holder", *b.stand, {0.0f, PEDESTAL_HEIGHT, 0.0f});
    b.gm->menuCharHolder = holder;
    // The default model stands until the selected one replaces it; it also names the
    // default character on a first launch.
    GameObject* defaultModel = ShowFigure(*holder, looks[0], looks[0].name);
    b.gm->menuChar = defaultModel;
    b.gm->defualtChar = defaultModel;

    // The carousel: every character on its own pedestal, 3 m apart, the first in front. The
    // row runs along its own x, which the menu slides by; the camera looks down -z, so world
    // +x is the window's left. The mount turns the row round: the next character waits on the
    // right, behind the right arrow, and the row follows a swipe's finger.
    GameObject* mount = GameObject::Create("Carousel mount");
    mount->transform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    b.carousel = Child("Carousel", *mount);
    b.menu->charSwitchHolder = b.carousel->transform();
    const dv::Prefab aura = AuraTemplate();
    for (size_t i = 0; i < looks.size(); ++i) {
        const float x = MainMenu::CHARACTER_SPACING * static_cast<float>(i);
        GameObject* spot = Child("Pedestal " + std::to_string(i), *b.carousel, {x, 0.0f, 0.0f});
        spot->transform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});  // facing the camera again
        AddMesh(*spot, Cached("menu pedestal",
                              [] { return Pedestal(0.85f, pal::Rgb(80, 90, 130), pal::Rgb(200, 214, 255)); }));
        // The entry carries the character's name: it is the key the selection stores.
        GameObject* model = Child(looks[i].name, *spot, {0.0f, PEDESTAL_HEIGHT, 0.0f});
        ShowFigure(*model, looks[i], "Model");
        auto* character = model->AddComponent<Character>();
        character->CharName = looks[i].name;
        character->price = b.settings.prices[i];
        character->coinsOrPaid = true;
        character->auraPool = {aura};
        character->testingAura = 0;
        character->switchPage = true;
        b.menu->theChars.emplace_back(model);
        b.menu->charsNames.push_back(looks[i].name);
    }
    // The home screen shows first; the tab row switches between stand and carousel.
    b.carousel->SetActive(false);
}

}  // namespace content
