// The run scene's controller objects and its world: the treelines carrying the track blocks,
// the ground, the scenery, the lane spawners and the removal line.
#include "content/build/SceneBlocks.h"
#include "content/build/SessionObjects.h"
#include "content/models/PropModels.h"
#include "content/run/RunSceneBuild.h"
#include "content/tutorial/TutorialStretch.h"

#include "achievements/AchievementManager.h"
#include "achievements/AchievementUnlock.h"
#include "ads/AdsCooldown.h"
#include "ads/AdsInter.h"
#include "ads/AdsManager.h"
#include "camera/App_Initialize.h"
#include "chase/SFXSoundShuffle.h"
#include "frontend/VersionHandler.h"
#include "platform/engine/Core.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "run/GameManager.h"
#include "track/Area.h"
#include "track/CoinGeneration.h"
#include "track/GenerateClouds.h"
#include "track/HazardGeneration.h"
#include "track/InfectedGenerator.h"
#include "track/LevelManager.h"
#include "track/ObjectMovement.h"
#include "track/PathDestrucion.h"
#include "track/PathGeneration.h"
#include "track/RandomOutsideGenerator.h"
#include "track/TreelineMovement.h"

namespace content {

using dv::GameObject;
using dv::Vector3;

namespace {

constexpr float RIGHT_X = 0.0f;
constexpr float LEFT_X = -3.5f;
constexpr float TRACK_MIDDLE_X = (RIGHT_X + LEFT_X) / 2.0f;
// Where an Area sits on its treeline so that the segments it lays out (at (1.8, -0.47) in
// its own frame) centre on the track at ground level.
const Vector3 AREA_OFFSET{TRACK_MIDDLE_X - 1.8f, 0.47f, 0.0f};
constexpr float TREELINE_LENGTH = float(RunTemplates::AREA_LENGTH);
// The first treeline starts a little behind the runner so the camera sees road under him.
constexpr float FIRST_TREELINE_Z = -15.0f;

GameObject* Marker(const std::string& name, Vector3 at) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    return go;
}

GameObject* Treeline(RunSceneBuild& b, const std::string& name, float z, GameObject* disappear, bool planetAOrB) {
    GameObject* root = Marker(name, {0, 0, z});
    // The treeline's length is the size along z of its collider's bounds; the box sits far
    // below the world so that nothing ever touches it.
    GameObject* extent = Child("Extent", *root, {0, -40.0f, TREELINE_LENGTH / 2});
    auto* box = AddTriggerBox(*extent, {0, 0, 0}, {1.0f, 1.0f, TREELINE_LENGTH});
    AddMesh(*Child("Trees", *root, {0, 0, TREELINE_LENGTH / 2}),
            Cached("treeline", [] { return PropModels::Treeline(TREELINE_LENGTH); }));

    auto* movement = root->AddComponent<TreelineMovement>();
    movement->planetAOrB = planetAOrB;
    movement->dissappearPoint = disappear->transform();
    movement->theCol = box;
    for (const AreaTemplate& t : b.templates.areas) {
        GameObject* areaObject = Child(t.name, *root, AREA_OFFSET);
        auto* area = areaObject->AddComponent<Area>();
        area->numberOfSegments = t.numberOfSegments;
        area->availableSegments = t.availableSegments;
        area->availableTransitions = t.availableTransitions;
        area->ramps = b.templates.ramps;
        area->longblocks = b.templates.longblocks;
        area->jumps = b.templates.jumps;
        area->slides = b.templates.slides;
        area->bigblock = b.templates.bigblock;
        area->zombie = b.templates.zombie;
        area->movingblock = b.templates.movingblock;
        areaObject->SetActive(false);
        movement->areas.push_back(areaObject);
    }
    // The tutorial stretch, laid out like an Area's segments; only the marked treeline
    // shows it, and only in a tutorial run.
    GameObject* tutorial = Child("Tutorial stretch", *root, AREA_OFFSET);
    if (planetAOrB) BuildTutorialStretch(*Child("Stretch", *tutorial, {1.8f, -0.47f, 0.0f}));
    tutorial->SetActive(false);
    movement->turorialArea = tutorial;
    return root;
}

}  // namespace

void BuildRunController(RunSceneBuild& b) {
    dv::LayerMask::SetLayerName(RUN_LAYER_GROUND, "Ground");
    GameObject* controller = GameObject::Create("GameManager");
    b.gm = controller->AddComponent<GameManager>();
    b.settings.run.gameManager.ApplyTo(*b.gm);

    GameObject::Create("App")->AddComponent<App_Initialize>();
    AddAnalyticsObjects();
    GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    GameObject* version = GameObject::Create("VersionHandler");
    version->AddComponent<VersionHandler>()->version = VersionHandler::VersionType::normal;

    GameObject* achievements = GameObject::Create("Achievements");
    achievements->AddComponent<AchievementManager>();
    achievements->AddComponent<AchievementUnlock>();

    GameObject* ads = GameObject::Create("AdsManager");
    auto* inter = ads->AddComponent<AdsInter>();
    // Interstitials belong to the menu; the run scene keeps its player switched off.
    inter->SetEnabled(false);
    ads->AddComponent<AdsManager>()->interAds = inter;
    AddAdsCooldown();
    b.sharing = AddSharing(b.settings.share);
}

void BuildWorld(RunSceneBuild& b) {
    const WorldSettings& w = b.settings.world;

    // The ground the runner stands on: one still slab under the track and the verges, wide
    // enough that a runner thrown by a hit lands on it. The road shown on it scrolls; the
    // slab does not need to.
    GameObject* ground = Marker("Ground", {TRACK_MIDDLE_X, -1.0f, 40.0f});
    ground->layer = RUN_LAYER_GROUND;
    auto* slab = ground->AddComponent<dv::BoxCollider>();
    slab->SetSize({80.0f, 2.0f, 400.0f});

    Marker("Removal line", {0, 0, w.removalDepth})->AddComponent<PathDestrucion>();

    // Two treelines leapfrog each other; the rear one wraps once it is a whole length behind.
    GameObject* disappear = Marker("Disappear point", {0, 0, FIRST_TREELINE_Z - TREELINE_LENGTH});
    Treeline(b, "Treeline A", FIRST_TREELINE_Z, disappear, true);
    Treeline(b, "Treeline B", FIRST_TREELINE_Z + TREELINE_LENGTH, disappear, false);

    // Road tiles under each lane, laid ahead up to the threshold as the markers scroll back.
    const float tilesFrom = w.removalDepth;
    GameObject* path = Marker("Path", {RIGHT_X, 0, tilesFrom});
    path->AddComponent<ObjectMovement>();
    GameObject* leftMarker = Marker("Path left", {LEFT_X, 0, tilesFrom});
    leftMarker->transform()->SetEulerAngles({0, 180, 0});
    leftMarker->AddComponent<ObjectMovement>();
    auto* pathGen = path->AddComponent<PathGeneration>();
    pathGen->pathPieces = b.templates.pathPieces;
    pathGen->thresholdPointRight = Marker("Path threshold right", {RIGHT_X, 0, w.spawnDepth + 40.0f})->transform();
    pathGen->thresholdPointLeft = Marker("Path threshold left", {LEFT_X, 0, w.spawnDepth + 40.0f})->transform();
    pathGen->baseLeftPointPos = leftMarker->transform();
    pathGen->groundSize = 3.2f;

    // Scenery on both sides, laid along the opening stretch too so that the scene is as full
    // from the first frame as later on. That draws from a stream of its own, from the run's
    // seed (the same every life when the world is seeded, as the rest of the run is), so the
    // game's sequence is the same with it as without.
    const uint64_t worldSeed = w.seed != 0 ? w.seed : dv::Engine::Current().seed() + dv::Engine::Current().frameCount();
    uint64_t roadsideStream = worldSeed ^ 0x526F616473696465ull;
    for (auto [name, xMin, xMax] : {std::tuple{"Roadside right", 8.0f, 16.0f}, {"Roadside left", -19.5f, -11.5f}}) {
        GameObject* gen = Marker(name, {0, 0, w.spawnDepth});
        auto* outside = gen->AddComponent<RandomOutsideGenerator>();
        outside->timeBetweenObjects = w.timeBetweenRoadside;
        outside->objects = b.templates.roadside;
        outside->minPoint = Marker(std::string(name) + " min", {xMin, 0, w.spawnDepth})->transform();
        outside->maxPoint = Marker(std::string(name) + " max", {xMax, 0, w.spawnDepth})->transform();
        outside->theGM = b.gm;
        outside->Prefill(w.removalDepth, b.gm->worldSpeed, roadsideStream);
    }

    // The lane spawners stand at the right lane; each has a marker for the left lane.
    GameObject* hazards = Marker("Hazard spawner", {RIGHT_X, 0, w.spawnDepth});
    auto* hazardGen = hazards->AddComponent<HazardGeneration>();
    hazardGen->hazards = b.templates.hazards;
    hazardGen->leftPos = Marker("Hazard spawner left", {LEFT_X, 0, w.spawnDepth})->transform();
    hazardGen->timeBetweenHazards = w.timeBetweenHazards;
    hazardGen->theGM = b.gm;

    const float coinsZ = w.spawnDepth - 8.0f;
    GameObject* coins = Marker("Coin spawner", {RIGHT_X, 0, coinsZ});
    auto* coinGen = coins->AddComponent<CoinGeneration>();
    coinGen->timeBetweenCoins = w.timeBetweenCoins;
    coinGen->topPosRight = Marker("Coin spawner top right", {RIGHT_X, w.raisedSpawnHeight, coinsZ})->transform();
    coinGen->topPosLeft = Marker("Coin spawner top left", {LEFT_X, w.raisedSpawnHeight, coinsZ})->transform();
    coinGen->leftBottomPos = Marker("Coin spawner left", {LEFT_X, 0, coinsZ})->transform();
    coinGen->coinsGroups = b.templates.coinsGroups;

    const float peopleZ = w.spawnDepth - 16.0f;
    GameObject* people = Marker("People spawner", {RIGHT_X, 0, peopleZ});
    auto* peopleGen = people->AddComponent<InfectedGenerator>();
    peopleGen->people = b.templates.people;
    peopleGen->timeBetweenPeople = w.timeBetweenPeople;
    peopleGen->leftLanePos = Marker("People spawner left", {LEFT_X, 0, peopleZ})->transform();
    peopleGen->theGM = b.gm;

    // The zombie sound player of the people who turn.
    GameObject* groans = GameObject::Create("Zombie sounds");
    auto* shuffle = groans->AddComponent<SFXSoundShuffle>();
    shuffle->source = groans->AddComponent<dv::AudioSource>();

    // Clouds drift across the sky, on a canvas drawn under the HUD.
    GameObject* sky = GameObject::Create("Sky");
    auto* skyCanvas = sky->AddComponent<dv::ui::Canvas>();
    skyCanvas->sortingOrder = -10;
    auto* cloudsRect = dv::ui::RectTransform::Create("Clouds", sky->transform());
    cloudsRect->anchorMin = cloudsRect->anchorMax = {0.5f, 1.0f};
    cloudsRect->anchoredPosition = {0.0f, -330.0f};
    cloudsRect->sizeDelta = {10.0f, 10.0f};
    cloudsRect->gameObject()->AddComponent<GenerateClouds>()->clouds = b.templates.clouds;
}

}  // namespace content
