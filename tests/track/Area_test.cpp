// The track generator: where an Area lays its segments, which templates the height rule can
// draw, how segments and pieces are pooled and reused (coins included), the zombie pieces'
// fresh copies, and taking an Area down safely however little is left of it.
#include "TrackWorld.h"

#include <map>
#include <set>

using namespace dv;
using namespace trackworld;

namespace {

class AreaTest : public TrackWorld {
protected:
    // Placed segments, oldest first.
    static std::vector<Segment*> Placed(const Area& area) {
        std::vector<Segment*> out;
        for (int i = area.amountOfActiveSegments - 1; i >= 0; --i)
            out.push_back(area.segments[static_cast<size_t>(i)].get());
        return out;
    }
    static int CountPieces(const Area& area, PieceType kind) {
        int n = 0;
        for (const Ref<Piece>& p : area.pieces)
            if (p && p->type == kind) ++n;
        return n;
    }
};

TEST_F(AreaTest, LaysTransitionThenOrdinarySegmentsEndToEnd) {
    Area* area = MakeArea(Transitions(), Ordinary());
    for (int round = 0; round < 3; ++round) {
        area->gameObject()->SetActive(true);
        const std::vector<Segment*> placed = Placed(*area);
        ASSERT_EQ(placed.size(), 5u);
        int z = 0;
        for (size_t i = 0; i < placed.size(); ++i) {
            Segment* s = placed[i];
            EXPECT_EQ(s->transition, i == 0) << "segment " << i;
            EXPECT_EQ(s->transform()->parent(), area->transform());
            EXPECT_EQ(s->transform()->localPosition(), Vector3(1.8f, -0.47f, static_cast<float>(z))) << "segment " << i;
            EXPECT_EQ(s->area.get(), area);
            EXPECT_TRUE(s->gameObject()->activeSelf());
            z += s->lenght;
        }
        EXPECT_EQ(area->currentSpawnZ, z);

        area->gameObject()->SetActive(false);
        EXPECT_EQ(area->currentSpawnZ, 0);
        EXPECT_EQ(area->amountOfActiveSegments, 0);
        for (Segment* s : placed) EXPECT_FALSE(s->gameObject()->activeSelf());
    }
}

TEST_F(AreaTest, ReusesIdleCopiesAndCopiesOnlyWhatIsMissing) {
    // One template per list: every draw asks for the same templates again.
    Area* area = MakeArea(Transitions(), {Ordinary()[1]});
    area->gameObject()->SetActive(true);
    const std::set<Segment*> first(area->segments.begin(), area->segments.end());
    area->gameObject()->SetActive(false);
    ASSERT_EQ(area->segments.size(), 5u);

    area->gameObject()->SetActive(true);
    EXPECT_EQ(std::set<Segment*>(area->segments.begin(), area->segments.end()), first);
    EXPECT_EQ(CountComponents<Segment>(), 5);
    area->gameObject()->SetActive(false);

    // One more segment than there are idle copies of its template: exactly one new copy.
    area->numberOfSegments = 6;
    area->gameObject()->SetActive(true);
    EXPECT_EQ(area->segments.size(), 6u);
    EXPECT_EQ(CountComponents<Segment>(), 6);
    EXPECT_EQ(area->segments.front()->gameObject()->activeSelf(), true);
}

TEST_F(AreaTest, HeightRuleDrawsOnlyAmongTheFirstCountTemplates) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> begins;  // beginY1, beginY2 of templates 0..4
        std::set<int> drawable;
    };
    const Case cases[] = {
        {"three match at the back: templates 0-2 drawn", {{1, 1}, {1, 1}, {0, 0}, {0, 0}, {0, 0}}, {0, 1, 2}},
        {"one lane matching is enough", {{0, 7}, {7, 0}, {7, 7}, {7, 7}, {7, 7}}, {0, 1}},
        {"none match: template 0", {{7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}}, {0}},
        {"all match", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        StartEngine();
        std::vector<Prefab> list;
        for (size_t i = 0; i < c.begins.size(); ++i)
            list.push_back(SegmentTemplate(
                "t" + std::to_string(i), {.lenght = 10, .beginY1 = c.begins[i].first, .beginY2 = c.begins[i].second}));
        Area* area = MakeArea(Transitions(), list);
        std::set<int> drawn;
        for (int round = 0; round < 60; ++round) {
            area->gameObject()->SetActive(true);
            for (Segment* s : Placed(*area))
                if (!s->transition) drawn.insert(s->SegId);
            area->gameObject()->SetActive(false);
        }
        EXPECT_EQ(drawn, c.drawable) << c.what;
    }
}

TEST_F(AreaTest, TransitionEndHeightsCarryIntoTheNextChoice) {
    Area* area = MakeArea({SegmentTemplate("rise", {.lenght = 8, .endY1 = 2, .endY2 = 3})},
                          {SegmentTemplate("low", {.lenght = 10, .beginY1 = 0, .beginY2 = 0}),
                           SegmentTemplate("high", {.lenght = 10, .beginY1 = 2, .beginY2 = 9, .endY1 = 2, .endY2 = 3})},
                          nullptr, 1);
    area->gameObject()->SetActive(true);
    EXPECT_EQ(area->y1, 2);
    EXPECT_EQ(area->y2, 3);
    area->gameObject()->SetActive(false);
    EXPECT_EQ(area->y1, 2) << "the heights outlive the deactivation";
}

TEST_F(AreaTest, ZombieSlotsGetFreshCopiesOtherSlotsGetIdleOnesBack) {
    Area* area = MakeArea(Transitions(), Ordinary());
    std::map<PieceType, int> maxCopies;
    std::set<std::pair<uint32_t, uint32_t>> zombiesSeen;  // slot and generation: never reused
    for (int round = 0; round < 30; ++round) {
        area->gameObject()->SetActive(true);
        int zombieSlots = 0;
        std::map<PieceType, int> slots;
        for (Segment* s : Placed(*area))
            for (const Ref<PieceSpawner>& slot : s->pieces) {
                ++slots[slot->type];
                Piece* piece = slot->currentPiece.get();
                ASSERT_NE(piece, nullptr);
                EXPECT_EQ(piece->type, slot->type);
                EXPECT_EQ(piece->transform()->parent(), slot->transform());
                EXPECT_TRUE(piece->gameObject()->activeInHierarchy());
                if (slot->type == PieceType::zombie) {
                    ++zombieSlots;
                    EXPECT_TRUE(zombiesSeen.insert({piece->slot(), piece->generation()}).second)
                        << "a zombie piece was handed out twice";
                }
            }
        EXPECT_EQ(CountPieces(*area, PieceType::zombie), zombieSlots) << "the pool holds only placed zombies";
        // Other kinds: never more copies of a variant than slots that can hold it at once.
        for (PieceType kind : ALL_KINDS) {
            if (kind == PieceType::zombie) continue;
            const int copies = CountPieces(*area, kind);
            maxCopies[kind] = std::max(maxCopies[kind], copies);
        }
        area->gameObject()->SetActive(false);
        Step();  // dropped zombie pieces go at the end of the frame
        EXPECT_EQ(CountPieces(*area, PieceType::zombie), 0);
    }
    // A variant never has more copies than slots of its kind placed at once: the transition's
    // slots plus four ordinary segments with the most slots of that kind.
    for (const auto& [kind, copies] : maxCopies) {
        int perSegment = 0;
        for (const Prefab& t : Ordinary()) {
            GameObject* probe = Instantiate(t);
            int n = 0;
            for (const Ref<PieceSpawner>& slot : probe->GetComponent<Segment>()->pieces) n += slot->type == kind;
            perSegment = std::max(perSegment, n);
            DestroyImmediate(probe);
        }
        const int inTransition = kind == PieceType::ramp || kind == PieceType::movingblock;
        EXPECT_LE(copies, 2 * (inTransition + 4 * perSegment)) << "kind " << static_cast<int>(kind);
        EXPECT_GT(copies, 0);
    }
    // Dropped zombies are destroyed, not left inactive: none of the old copies is still alive.
    int liveZombies = 0;
    for (Piece* p : FindObjectsOfType<Piece>(true))
        if (p->type == PieceType::zombie) ++liveZombies;
    EXPECT_EQ(liveZombies, 0);
}

TEST_F(AreaTest, IdleCopyOfTheDrawnVariantIsHandedOutBeforeACopyIsMade) {
    Area* area = MakeArea(Transitions(), Ordinary());
    Piece* first = area->GetPiece(PieceType::ramp, 1);
    first->gameObject()->SetActive(false);
    Piece* other = area->GetPiece(PieceType::ramp, 0);
    EXPECT_NE(other, first) << "another variant never matches";
    EXPECT_EQ(area->GetPiece(PieceType::ramp, 1), first);
    first->gameObject()->SetActive(true);
    Piece* second = area->GetPiece(PieceType::ramp, 1);
    EXPECT_NE(second, first) << "a placed copy is never handed out";
    EXPECT_EQ(area->pieces.size(), 3u);
    EXPECT_EQ(area->pieces.back().get(), second) << "new copies go to the back of the pool";
}

TEST_F(AreaTest, MovingBlockRecordsItsPlaceAndComesBackToIt) {
    Area* area = MakeArea(Transitions(), {Ordinary()[3]}, nullptr, 2);
    for (int round = 0; round < 3; ++round) {
        area->gameObject()->SetActive(true);
        int blocks = 0;
        for (Segment* s : Placed(*area))
            for (const Ref<PieceSpawner>& slot : s->pieces) {
                if (slot->type != PieceType::movingblock) continue;
                auto* block = slot->currentPiece->GetComponent<MovingBlock>();
                ASSERT_NE(block, nullptr);
                ++blocks;
                EXPECT_FALSE(block->hitBlock) << "a shown block forgets its hold";
                // The template's root offset becomes the offset from the slot, and is recorded.
                EXPECT_EQ(block->startPos, MOVING_BLOCK_OFFSET);
                EXPECT_EQ(block->transform()->localPosition(), MOVING_BLOCK_OFFSET);
                for (Transform* child : block->transform()->children()) EXPECT_TRUE(child->gameObject()->activeSelf());
                // Drive it away; the next placement must bring it back.
                block->transform()->Translate({0, 0, -30});
                block->hitBlock = true;
            }
        EXPECT_EQ(blocks, 2);
        area->gameObject()->SetActive(false);
        for (const Ref<Piece>& p : area->pieces)
            if (p->type == PieceType::movingblock) {
                for (Transform* child : p->transform()->children()) EXPECT_FALSE(child->gameObject()->activeSelf());
            }
    }
}

TEST_F(AreaTest, ReusedSegmentsAndPiecesComeBackWithAllTheirCoins) {
    Area* area = MakeArea(Transitions(), {Ordinary()[0]}, nullptr, 3);
    // The coins of a placed segment: its own, and those of the pieces in its slots now.
    auto coinsOf = [](Segment& s) {
        std::vector<GameObject*> out;
        for (Coin* c : s.gameObject()->GetComponentsInChildren<Coin>(true))
            if (!c->GetComponentInParent<Piece>(true)) out.push_back(c->gameObject());
        for (const Ref<PieceSpawner>& slot : s.pieces)
            for (Coin* c : slot->currentPiece->gameObject()->GetComponentsInChildren<Coin>(true))
                out.push_back(c->gameObject());
        return out;
    };
    for (int round = 0; round < 4; ++round) {
        area->gameObject()->SetActive(true);
        int shown = 0;
        for (Segment* s : Placed(*area))
            for (GameObject* coin : coinsOf(*s)) {
                EXPECT_TRUE(coin->activeInHierarchy()) << "round " << round << " " << coin->name;
                ++shown;
                coin->SetActive(false);  // the runner picks every coin up
            }
        EXPECT_EQ(shown, 3 + 2 * 4) << "segment coins plus one per placed piece";
        area->gameObject()->SetActive(false);
        Step();
    }
}

TEST_F(AreaTest, HiddenCoinDrawAppliesAfreshOnEveryReuse) {
    struct Case {
        int activeChance;
        int expectShown;  // of 40 placements
    };
    for (const Case c : {Case{0, 40}, Case{101, 0}, Case{500, 0}}) {
        StartEngine();
        Area* area = MakeArea({SegmentTemplate("enter", {.lenght = 5, .hiddenChance = c.activeChance})},
                              {Ordinary()[1]}, nullptr, 1);
        int shown = 0;
        for (int i = 0; i < 40; ++i) {
            area->gameObject()->SetActive(true);
            for (CoinSpawner* cs : area->gameObject()->GetComponentsInChildren<CoinSpawner>(true))
                if (cs->gameObject()->activeInHierarchy()) ++shown;
            area->gameObject()->SetActive(false);
        }
        EXPECT_EQ(shown, c.expectShown) << "activeChance " << c.activeChance;
    }
    // activeChance 50 hides on about 50 of 101 activations.
    StartEngine();
    Area* area = MakeArea({SegmentTemplate("enter", {.lenght = 5, .hiddenChance = 50})}, {Ordinary()[1]}, nullptr, 1);
    int hidden = 0;
    const int n = 2020;
    for (int i = 0; i < n; ++i) {
        area->gameObject()->SetActive(true);
        for (CoinSpawner* cs : area->gameObject()->GetComponentsInChildren<CoinSpawner>(true))
            if (!cs->gameObject()->activeInHierarchy()) ++hidden;
        area->gameObject()->SetActive(false);
    }
    EXPECT_NEAR(hidden / static_cast<double>(n), 50.0 / 101.0, 0.04);
}

TEST_F(AreaTest, TakingDownNeverGoesPastWhatIsPlaced) {
    LogCapture log;
    // Shown and hidden with lists that place nothing: nothing to take down.
    Area* empty = MakeArea({}, {}, nullptr, 5);
    empty->gameObject()->SetActive(true);
    empty->gameObject()->SetActive(false);
    EXPECT_EQ(empty->amountOfActiveSegments, 0);
    EXPECT_EQ(empty->currentSpawnZ, 0);

    // A placed segment destroyed from outside: the rest still come down.
    Area* area = MakeArea(Transitions(), Ordinary());
    area->gameObject()->SetActive(true);
    Destroy(area->segments[2]->gameObject());
    Step();
    area->gameObject()->SetActive(false);
    EXPECT_EQ(area->amountOfActiveSegments, 0);
    for (const Ref<Segment>& s : area->segments)
        if (s) {
            EXPECT_FALSE(s->gameObject()->activeSelf());
        }
    area->gameObject()->SetActive(true);
    EXPECT_EQ(area->amountOfActiveSegments, 5);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 5) << "only the empty Area's five placements are reported";
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "no transition templates"));
}

TEST_F(AreaTest, SceneUnloadWithActiveAreasIsQuiet) {
    int builds = 0;
    SceneManager::Register("TrackOnly", 1, [&] {
        ++builds;
        auto* carrier = GameObject::Create("Treeline");
        for (int i = 0; i < 2; ++i) {
            Area* area = MakeArea(Transitions(), Ordinary(), carrier->transform());
            area->gameObject()->SetActive(true);
        }
    });
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        SceneManager::LoadScene("TrackOnly");
        Step(3);
    }
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(CountComponents<Area>(), 2);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0);
    StopEngine();  // the engine's end unloads the last scene the same way
}

}  // namespace
