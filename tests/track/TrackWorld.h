#pragma once
// A headless track world for the track and chase tests: a run controller whose movement the
// test sets by hand (its own frame step is off), piece templates of every kind in two
// variants, segment templates of known lengths and lane heights with slots, and Areas built
// from them.
//
//   class AreaTest : public trackworld::TrackWorld {};
//   Area* area = MakeArea(transitions, segments);   // inactive until the test shows it
//   area->gameObject()->SetActive(true);

#include "platform/engine/Core.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"
#include "track/Area.h"
#include "track/Coin.h"
#include "track/CoinSpawner.h"
#include "track/MovingBlock.h"
#include "track/PathDestrucion.h"
#include "track/Piece.h"
#include "track/PieceSpawner.h"
#include "track/Segment.h"

#include <string>
#include <vector>

namespace trackworld {

inline constexpr PieceType ALL_KINDS[] = {PieceType::ramp,       PieceType::longblock, PieceType::jump,
                                          PieceType::slide,      PieceType::bigblock,  PieceType::zombie,
                                          PieceType::movingblock};

// The offset every moving-block template puts on its own root.
inline const dv::Vector3 MOVING_BLOCK_OFFSET{0.0f, 0.5f, 2.0f};

struct SegmentLayout {
    std::int32_t lenght = 10;
    std::int32_t beginY1 = 0, beginY2 = 0, endY1 = 0, endY2 = 0;
    std::vector<PieceType> slots{};
    int coins = 0;          // plain coins tagged "Coin" below the root
    int hiddenChance = -1;  // >= 0: one more coin with a CoinSpawner of this activeChance
};

class TrackWorld : public dv::test::EngineFixture {
protected:
    // A run controller that stands still until Move; its own per-frame step stays off so
    // the test alone decides speed and movement.
    GameManager* MakeGM(bool tutorial = false) {
        // The controller takes its tutorial flag from the store (and marks a first launch as
        // a tutorial); a test that set the key itself keeps it.
        if (!dv::Prefs::HasKey("isTutorial")) dv::Prefs::SetInt("isTutorial", tutorial ? 1 : 0);
        auto* gm = dv::GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->SetEnabled(false);
        gm->isTutorial = tutorial;
        gm_ = gm;
        return gm;
    }
    void Move(bool canMove, float speed, float multiplier = 1.0f) {
        GameManager::_canMove = canMove;
        GameManager::_worldSpeed = speed;
        if (GameManager* gm = gm_.get()) {
            gm->canMove = canMove;
            gm->worldSpeed = speed;
            gm->speedMultiplier = multiplier;
        }
    }
    PlayerController* MakeRunner(dv::Vector3 at = {0, 0, 0}) {
        auto* go = dv::GameObject::Create("Runner");
        go->transform()->SetPosition(at);
        auto* runner = go->AddComponent<PlayerController>();
        runner->SetEnabled(false);  // stands where the test puts him
        return runner;
    }

    static dv::Prefab PieceTemplate(PieceType kind, int index) {
        const std::string name = "piece" + std::to_string(static_cast<int>(kind)) + "_" + std::to_string(index);
        return dv::Prefab(name, [kind, index](dv::GameObject& root) {
            auto* piece = root.AddComponent<Piece>();
            piece->type = kind;
            piece->visualIndex = index;
            auto* coin = dv::GameObject::Create("coin", root.transform());
            coin->tag = "Coin";
            coin->AddComponent<Coin>();
            if (kind == PieceType::movingblock) {
                root.transform()->SetLocalPosition(MOVING_BLOCK_OFFSET);
                root.AddComponent<MovingBlock>();
                dv::GameObject::Create("wheels", root.transform());
            }
        });
    }

    static dv::Prefab SegmentTemplate(const std::string& name, SegmentLayout layout) {
        return dv::Prefab(name, [layout](dv::GameObject& root) {
            auto* s = root.AddComponent<Segment>();
            s->lenght = layout.lenght;
            s->beginY1 = layout.beginY1;
            s->beginY2 = layout.beginY2;
            s->endY1 = layout.endY1;
            s->endY2 = layout.endY2;
            int n = 0;
            for (PieceType kind : layout.slots) {
                auto* slot = dv::GameObject::Create("slot" + std::to_string(n), root.transform());
                slot->transform()->SetLocalPosition({0.0f, 0.0f, static_cast<float>(n++)});
                slot->AddComponent<PieceSpawner>()->type = kind;
            }
            for (int i = 0; i < layout.coins; ++i) {
                auto* coin = dv::GameObject::Create("coin", root.transform());
                coin->tag = "Coin";
                coin->AddComponent<Coin>();
            }
            if (layout.hiddenChance >= 0) {
                auto* coin = dv::GameObject::Create("maybeCoin", root.transform());
                coin->tag = "Coin";
                coin->AddComponent<CoinSpawner>()->activeChance = layout.hiddenChance;
            }
        });
    }

    // An inactive Area with two variants of every kind.
    Area* MakeArea(std::vector<dv::Prefab> transitions, std::vector<dv::Prefab> segments,
                   dv::Transform* parent = nullptr, int numberOfSegments = 5) {
        auto* go = dv::GameObject::Create("Area", parent);
        go->SetActive(false);
        auto* area = go->AddComponent<Area>();
        area->availableTransitions = std::move(transitions);
        area->availableSegments = std::move(segments);
        area->numberOfSegments = numberOfSegments;
        for (PieceType kind : ALL_KINDS) {
            auto* list = const_cast<std::vector<dv::Prefab>*>(area->TemplatesFor(kind));
            *list = {PieceTemplate(kind, 0), PieceTemplate(kind, 1)};
        }
        return area;
    }

    // The five-segment block most tests use: a transition and four ordinary segments of
    // distinct lengths, with one slot of every kind spread over them and coins on each.
    static std::vector<dv::Prefab> Transitions() {
        return {SegmentTemplate(
            "enter",
            {.lenght = 12, .endY1 = 0, .endY2 = 0, .slots = {PieceType::ramp, PieceType::movingblock}, .coins = 1})};
    }
    static std::vector<dv::Prefab> Ordinary() {
        return {SegmentTemplate("s0", {.lenght = 20, .slots = {PieceType::longblock, PieceType::zombie}, .coins = 2}),
                SegmentTemplate("s1", {.lenght = 30, .slots = {PieceType::jump, PieceType::slide}, .coins = 1}),
                SegmentTemplate("s2", {.lenght = 40, .slots = {PieceType::bigblock, PieceType::zombie}}),
                SegmentTemplate("s3", {.lenght = 50, .slots = {PieceType::movingblock, PieceType::ramp}, .coins = 1})};
    }

    int CountLive(const std::string& name) {
        int n = 0;
        for (const auto& go : engine().objects())
            if (!go->destroyRequested() && go->name == name) ++n;
        return n;
    }
    template <class T>
    int CountComponents() {
        return static_cast<int>(dv::FindObjectsOfType<T>(true).size());
    }

private:
    dv::Ref<GameManager> gm_;
};

}  // namespace trackworld
