#pragma once
// A whole track world, headless, for the determinism test and the soak and frame benchmark:
// two treelines carrying two Areas each (every piece kind, moving blocks with triggers, coins
// that may hide), the ground, roadside scenery, clouds, the three lane spawners, the removal
// line, and the horde behind a runner that a simple bot steers. The run controller's own step
// is off; TrackBot plays its part (speed steps up to 28, the fear bar going up and down).
//
//   trackscene::TrackScene world = trackscene::Build();
//   trackscene::TrackBot bot(world);
//   for (;;) { bot.Tick(); engine.Frame(1.0 / 60.0); }

#include "chase/ChasePlayer.h"
#include "chase/ChaseStrafer.h"
#include "chase/ChasingManager.h"
#include "platform/engine/Core.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Slider.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "track/Area.h"
#include "track/BigHazzard.h"
#include "track/Coin.h"
#include "track/CoinGeneration.h"
#include "track/CoinSpawner.h"
#include "track/DestroyOverTime.h"
#include "track/GenerateClouds.h"
#include "track/HazardGeneration.h"
#include "track/InfectedGenerator.h"
#include "track/InfectedPerson.h"
#include "track/MovingBlock.h"
#include "track/ObjectMovement.h"
#include "track/PathDestrucion.h"
#include "track/PathGeneration.h"
#include "track/Piece.h"
#include "track/PieceSpawner.h"
#include "track/RandomOutsideGenerator.h"
#include "track/Segment.h"
#include "track/SlideHazard.h"
#include "track/TreelineMovement.h"
#include "track/moveCloud.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace trackscene {

inline constexpr float RIGHT_LANE = 0.0f;
inline constexpr float LEFT_LANE = -3.5f;
inline constexpr float TREELINE_LENGTH = 150.0f;

inline void Box(dv::GameObject& go, dv::Vector3 size, bool trigger) {
    auto* box = go.AddComponent<dv::BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
}

// A loose object that scrolls with the world and is removed behind the line.
inline void Loose(dv::GameObject& root) { root.AddComponent<ObjectMovement>()->vfxEffect = true; }

inline dv::GameObject* CoinAt(dv::Transform* parent, dv::Vector3 at, int hideChance = -1) {
    auto* coin = dv::GameObject::Create("Coin", parent);
    coin->tag = "Coin";
    coin->transform()->SetLocalPosition(at);
    coin->AddComponent<Coin>();
    if (hideChance >= 0) coin->AddComponent<CoinSpawner>()->activeChance = hideChance;
    return coin;
}

inline dv::Prefab PieceTemplate(PieceType kind, int index) {
    static const char* TAGS[] = {"RampBlock", "Hazard", "Hazard", "SlideHazard", "BigHazard", "Infected", "Hazard"};
    return dv::Prefab("piece" + std::to_string(static_cast<int>(kind)) + "_" + std::to_string(index),
                      [kind, index](dv::GameObject& root) {
                          auto* p = root.AddComponent<Piece>();
                          p->type = kind;
                          p->visualIndex = index;
                          root.tag = TAGS[static_cast<int>(kind)];
                          Box(root, {1.5f, 1.0f + index, 2.0f}, true);
                          if (kind == PieceType::zombie) root.AddComponent<InfectedPerson>();
                          if (kind == PieceType::movingblock) {
                              root.transform()->SetLocalPosition({0.0f, 0.0f, 1.0f});
                              root.AddComponent<dv::Rigidbody>()->isKinematic = true;
                              root.AddComponent<MovingBlock>();
                              dv::GameObject::Create("Lights", root.transform());
                          }
                          for (int c = 0; c < 2; ++c) CoinAt(root.transform(), {0.0f, 2.0f, 0.5f * c}, c ? 40 : -1);
                      });
}

// Segments of 30 units: lane heights 0 or 1, five slots, coins.
inline dv::Prefab SegmentTemplate(const std::string& name, int b1, int b2, int e1, int e2,
                                  std::vector<PieceType> slots) {
    return dv::Prefab(name, [=](dv::GameObject& root) {
        auto* s = root.AddComponent<Segment>();
        s->lenght = 30;
        s->beginY1 = b1;
        s->beginY2 = b2;
        s->endY1 = e1;
        s->endY2 = e2;
        for (size_t i = 0; i < slots.size(); ++i) {
            auto* slot = dv::GameObject::Create("Slot", root.transform());
            slot->transform()->SetLocalPosition({(i % 2) ? -3.5f : 0.0f, 0.0f, 4.0f + 5.0f * i});
            slot->AddComponent<PieceSpawner>()->type = slots[i];
        }
        for (int c = 0; c < 4; ++c)
            CoinAt(root.transform(), {c % 2 ? -3.5f : 0.0f, 0.5f, 3.0f + 6.0f * c}, c == 3 ? 50 : -1);
    });
}

inline Area* AreaOn(dv::Transform* treeline, int variant) {
    using P = PieceType;
    auto* go = dv::GameObject::Create("Area" + std::to_string(variant), treeline);
    go->SetActive(false);
    go->transform()->SetLocalPosition({-1.8f, 0.47f, -TREELINE_LENGTH / 2});
    auto* area = go->AddComponent<Area>();
    area->availableTransitions = {SegmentTemplate("enter", 0, 0, 0, 0, {P::ramp, P::jump}),
                                  SegmentTemplate("enterHigh", 1, 1, 1, 1, {P::slide})};
    area->availableSegments = {
        SegmentTemplate("flat", 0, 0, 0, 0, {P::longblock, P::zombie, P::jump, P::slide}),
        SegmentTemplate("rise", 0, 0, 1, 1, {P::ramp, P::movingblock, P::zombie}),
        SegmentTemplate("high", 1, 1, 1, 1, {P::bigblock, P::zombie, P::movingblock, P::longblock}),
        SegmentTemplate("drop", 1, 1, 0, 0, {P::slide, P::ramp, variant ? P::movingblock : P::jump})};
    for (PieceType kind : {P::ramp, P::longblock, P::jump, P::slide, P::bigblock, P::zombie, P::movingblock}) {
        auto* list = const_cast<std::vector<dv::Prefab>*>(area->TemplatesFor(kind));
        *list = {PieceTemplate(kind, 0), PieceTemplate(kind, 1)};
    }
    return area;
}

struct TrackScene {
    dv::Ref<GameManager> gm;
    dv::Ref<PlayerController> runner;
    dv::Ref<dv::ui::Slider> fearBar;
    std::vector<dv::Ref<TreelineMovement>> treelines;
    std::vector<dv::Ref<ChasePlayer>> zombies;
};

// Builds the world into the running engine (call inside a scene build or a batch).
inline TrackScene Build() {
    TrackScene w;
    dv::Prefs::SetInt("isTutorial", 0);

    auto* gm = dv::GameObject::Create("GameManager")->AddComponent<GameManager>();
    gm->SetEnabled(false);
    gm->worldSpeed = 12.0f;
    gm->speedMoveAnimation = 1.0f;
    w.gm = gm;

    auto* r = dv::GameObject::Create("Runner");
    auto* runner = r->AddComponent<PlayerController>();
    runner->SetEnabled(false);
    runner->infectedVFX =
        dv::Prefab("InfectedFx", [](dv::GameObject& root) { root.AddComponent<DestroyOverTime>()->lifeTime = 1.0f; });
    runner->zombieBloodVFX =
        dv::Prefab("BloodFx", [](dv::GameObject& root) { root.AddComponent<DestroyOverTime>()->lifeTime = 1.0f; });
    runner->zombieSpillVFX = dv::Prefab("SpillFx", [](dv::GameObject& root) { Loose(root); });
    w.runner = runner;

    auto* line = dv::GameObject::Create("RemovalLine");
    line->transform()->SetPosition({0, 0, -20});
    line->AddComponent<PathDestrucion>();

    // Two treelines end to end; the rear one wraps once it is a whole length behind.
    auto* point = dv::GameObject::Create("DisappearPoint");
    point->transform()->SetPosition({0, 0, -TREELINE_LENGTH});
    for (int i = 0; i < 2; ++i) {
        auto* go = dv::GameObject::Create("Treeline" + std::to_string(i));
        go->transform()->SetPosition({0, 0, TREELINE_LENGTH * (i + 0.5f) - 20.0f});
        auto* box = go->AddComponent<dv::BoxCollider>();
        box->SetSize({12, 0.5f, TREELINE_LENGTH});
        auto* t = go->AddComponent<TreelineMovement>();
        t->theCol = box;
        t->dissappearPoint = point->transform();
        t->planetAOrB = i == 0;
        for (int a = 0; a < 2; ++a) t->areas.push_back(AreaOn(go->transform(), a)->gameObject());
        w.treelines.push_back(t);
    }

    // Ground, with its markers scrolling back with the world.
    auto* ahead = dv::GameObject::Create("GroundAhead");
    ahead->transform()->SetPosition({0, 0, 60});
    auto* leftAhead = dv::GameObject::Create("GroundAheadLeft");
    leftAhead->transform()->SetPosition({LEFT_LANE, 0, 60});
    auto* leftMarker = dv::GameObject::Create("GroundLeft");
    leftMarker->transform()->SetPosition({LEFT_LANE, -0.1f, -20});
    leftMarker->AddComponent<ObjectMovement>();
    auto* ground = dv::GameObject::Create("Ground");
    ground->transform()->SetPosition({RIGHT_LANE, -0.1f, -20});
    ground->AddComponent<ObjectMovement>();
    auto* pg = ground->AddComponent<PathGeneration>();
    pg->pathPieces = {dv::Prefab("Tile", Loose), dv::Prefab("TileCracked", Loose)};
    pg->thresholdPointRight = ahead->transform();
    pg->thresholdPointLeft = leftAhead->transform();
    pg->baseLeftPointPos = leftMarker->transform();

    // Roadside scenery on both sides.
    for (float side : {-12.0f, 9.0f}) {
        auto* lo = dv::GameObject::Create("RoadsideMin");
        lo->transform()->SetPosition({side - 3, 0, 0});
        auto* hi = dv::GameObject::Create("RoadsideMax");
        hi->transform()->SetPosition({side + 3, 0, 0});
        auto* gen = dv::GameObject::Create("Roadside");
        gen->transform()->SetPosition({side, 0, 120});
        auto* rog = gen->AddComponent<RandomOutsideGenerator>();
        rog->timeBetweenObjects = 0.6f;
        rog->objects = {dv::Prefab("Tree", Loose), dv::Prefab("Rock", Loose)};
        rog->minPoint = lo->transform();
        rog->maxPoint = hi->transform();
        rog->theGM = gm;
    }

    auto* sky = dv::GameObject::Create("Sky");
    sky->AddComponent<GenerateClouds>()->clouds = {
        dv::Prefab("Cloud", [](dv::GameObject& root) { root.AddComponent<moveCloud>(); })};

    // Lane spawners at the right lane's spawn point, 90 ahead.
    auto point90 = [](const char* name, dv::Vector3 at) {
        auto* go = dv::GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go->transform();
    };
    auto* hz = point90("Hazards", {RIGHT_LANE, 0, 90})->gameObject()->AddComponent<HazardGeneration>();
    hz->hazards = {dv::Prefab("Cone",
                              [](dv::GameObject& root) {
                                  root.tag = "Hazard";
                                  Loose(root);
                                  Box(root, {1, 1, 1}, true);
                              }),
                   dv::Prefab("Wall",
                              [](dv::GameObject& root) {
                                  root.tag = "BigHazard";
                                  Loose(root);
                                  root.AddComponent<BigHazzard>();
                                  Box(root, {1.5f, 3, 1}, true);
                              }),
                   dv::Prefab("Bar", [](dv::GameObject& root) {
                       root.tag = "SlideHazard";
                       Loose(root);
                       root.AddComponent<SlideHazard>();
                       Box(root, {1.5f, 0.5f, 0.5f}, true);
                   })};
    hz->leftPos = point90("HazardsLeft", {LEFT_LANE, 0, 90});
    hz->theGM = gm;

    auto* cg = point90("Coins", {RIGHT_LANE, 0.5f, 90})->gameObject()->AddComponent<CoinGeneration>();
    cg->timeBetweenCoins = 2.0f;
    cg->coinsGroups = {dv::Prefab("CoinLine", [](dv::GameObject& root) {
        Loose(root);
        for (int i = 0; i < 5; ++i) CoinAt(root.transform(), {0, 0, 1.5f * i});
    })};
    cg->topPosRight = point90("CoinsTop", {RIGHT_LANE, 2.5f, 90});
    cg->topPosLeft = point90("CoinsTopLeft", {LEFT_LANE, 2.5f, 90});
    cg->leftBottomPos = point90("CoinsLeft", {LEFT_LANE, 0.5f, 90});

    auto* ig = point90("People", {RIGHT_LANE, 0, 90})->gameObject()->AddComponent<InfectedGenerator>();
    ig->people = {dv::Prefab("Person", [](dv::GameObject& root) {
        root.tag = "Infected";
        Loose(root);
        Box(root, {0.6f, 1.8f, 0.6f}, true);
        auto* rb = root.AddComponent<dv::Rigidbody>();
        rb->isKinematic = true;
        auto* p = root.AddComponent<InfectedPerson>();
        p->theRB = rb;
        p->pointerImg = dv::GameObject::Create("Pointer", root.transform());
    })};
    ig->leftLanePos = point90("PeopleLeft", {LEFT_LANE, 0, 90});
    ig->theGM = gm;

    // The fear bar the horde reads (its own drain is off: the bot moves the value).
    auto* fearGo = dv::GameObject::Create("FearBar");
    auto* bar = fearGo->AddComponent<dv::ui::Slider>();
    bar->SetMinValue(0.0f);
    bar->SetMaxValue(100.0f);
    bar->SetValue(100.0f);
    auto* fear = fearGo->AddComponent<FearSystem>();
    fear->fearBar = bar;
    fear->SetEnabled(false);
    w.fearBar = bar;

    auto* hordeGo = dv::GameObject::Create("Horde");
    hordeGo->transform()->SetPosition({-1.75f, 0, -4});
    auto* horde = hordeGo->AddComponent<ChasingManager>();
    horde->theGM = gm;
    horde->speed = 1.5f;
    for (int i = 0; i < 6; ++i) {
        auto* z = dv::GameObject::Create("Zombie", hordeGo->transform());
        z->transform()->SetLocalPosition({(i % 3) * 1.5f - 1.5f, 0, -1.2f * (i / 3)});
        auto* chase = z->AddComponent<ChasePlayer>();
        chase->speed = 3.0f;
        chase->distance = 1.5f;
        w.zombies.push_back(chase);
        auto* model = dv::GameObject::Create("ZombieModel", z->transform());
        model->AddComponent<ChaseStrafer>()->m_moveSpeed = 0.0f;  // the formation places them
    }
    return w;
}

// The bot: plays the run controller (speed steps every 20 s by x1.1 up to 28) and the runner,
// who takes the lane whose next hazard is farther, bumps the people and picks up the coins of
// his lane within reach; the fear bar slides between full and nearly empty.
class TrackBot {
public:
    explicit TrackBot(TrackScene& world) : w_(world) {}

    void Tick() {
        GameManager* gm = w_.gm.get();
        PlayerController* runner = w_.runner.get();
        if (!gm || !runner) return;
        const double t = dv::Time::time();
        if (!started_) {
            started_ = true;
            gm->canMove = true;
            stepAt_ = t + 20.0;
            hazardsAt_ = t + 2.0;
        }
        if (t >= stepAt_) {
            stepAt_ += 20.0;
            gm->worldSpeed = std::min(28.0f, gm->worldSpeed * 1.1f);
            gm->speedMultiplier = std::min(2.0f, gm->speedMultiplier * 1.05f);
        }
        if (hazardsAt_ > 0.0 && t >= hazardsAt_) {
            hazardsAt_ = -1.0;
            if (HazardGeneration* h = HazardGeneration::instance.get()) h->RealSpwan();
        }
        GameManager::_canMove = gm->canMove;
        GameManager::_worldSpeed = gm->worldSpeed;

        if (dv::ui::Slider* bar = w_.fearBar.get())
            bar->SetValue(50.0f + 49.0f * static_cast<float>(std::sin(t * 0.05)));

        // Nearest hazard ahead in each lane.
        float nearest[2] = {1e9f, 1e9f};
        for (const char* tag : {"Hazard", "BigHazard", "SlideHazard"})
            for (dv::GameObject* h : dv::GameObject::FindGameObjectsWithTag(tag)) {
                const dv::Vector3 p = h->transform()->position();
                if (p.z < 0.5f) continue;
                const int lane = std::fabs(p.x - LEFT_LANE) < std::fabs(p.x - RIGHT_LANE) ? 1 : 0;
                nearest[lane] = std::min(nearest[lane], p.z);
            }
        const int lane = nearest[1] > nearest[0] + 0.5f ? 1 : (nearest[0] > nearest[1] + 0.5f ? 0 : lane_);
        lane_ = lane;
        const float x = lane ? LEFT_LANE : RIGHT_LANE;
        runner->transform()->SetPosition({x, 0, 0});

        for (dv::GameObject* p : dv::GameObject::FindGameObjectsWithTag("Infected")) {
            const dv::Vector3 at = p->transform()->position();
            if (std::fabs(at.x - x) < 1.0f && std::fabs(at.z) < 1.0f)
                if (auto* person = p->GetComponent<InfectedPerson>(); person && person->notKilled) {
                    person->ChangeToCorona();
                    ++bumped;
                    if (!p->GetComponent<Piece>()) ++bumpedLoose;
                }
        }
        for (dv::GameObject* c : dv::GameObject::FindGameObjectsWithTag("Coin")) {
            const dv::Vector3 at = c->transform()->position();
            if (std::fabs(at.x - x) < 1.0f && std::fabs(at.z) < 1.0f && at.y < 2.2f) {
                c->SetActive(false);
                ++coins;
            }
        }
    }

    int bumped = 0;       // people the runner knocked over
    int bumpedLoose = 0;  // of them, people from the lane spawner (not track pieces)
    int coins = 0;

private:
    TrackScene& w_;
    bool started_ = false;
    double stepAt_ = 0.0;
    double hazardsAt_ = 0.0;
    int lane_ = 0;
};

// A hash of everything in the world: names, active flags and positions.
inline uint64_t WorldHash() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (const auto& go : dv::Engine::Current().objects()) {
        if (go->destroyRequested()) continue;
        for (char ch : go->name) mix(static_cast<uint8_t>(ch));
        mix(go->activeSelf());
        const dv::Vector3 p = go->transform()->position();
        for (float f : {p.x, p.y, p.z}) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            mix(bits);
        }
    }
    return h;
}

}  // namespace trackscene
