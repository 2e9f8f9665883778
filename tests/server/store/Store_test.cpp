// The store's own contract, for every kind of database: a title per database, data kept across
// reopening, races for the same new identity, export and import, pruning.

#include "server/store/Store.h"
#include "server/ServerTestSupport.h"
#include "server/auth/Tickets.h"

#include <thread>

namespace dv::server {
namespace {

class StoreTest : public ::testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::ValuesIn(testing::StoreKinds()), testing::KindName);

constexpr int64_t T0 = ManualClock::START;

SessionGrant Grant(const std::string& ticket, int64_t expires = T0 + 1000) { return {HashTicket(ticket), expires}; }

TEST_P(StoreTest, ADatabaseServesOneTitleAndKeepsItsData) {
    testing::TestDatabase db(GetParam());
    std::string id;
    {
        auto store = OpenStore(db.url(), {.titleId = "DRONVIK"});
        auto in = store->SignInWithIdentity(IdentityKind::CustomId, "c1", true, Grant("t1"), T0);
        ASSERT_TRUE(in.found && in.newlyCreated);
        id = in.player.id;
        const NamedValue v[] = {{"PlayerBestScore", 7}};
        store->MergeStatisticsMax(in.player.seq, v, T0, nullptr);
    }
    EXPECT_THROW(OpenStore(db.url(), {.titleId = "OTHER"}), StoreError);
    auto again = OpenStore(db.url(), {.titleId = ""});  // the admin commands take the stored title
    auto p = again->FindPlayerById(id);
    ASSERT_TRUE(p);
    EXPECT_EQ(again->GetStatistics(p->seq).at(0).value, 7);
    EXPECT_EQ(again->FindSession(HashTicket("t1"))->playerId, id);
}

// Many first sign-ins of the same new device at once make one account, not several.
TEST_P(StoreTest, RacingFirstSignInsMakeOneAccount) {
    testing::TestDatabase db(GetParam());
    auto store = OpenStore(db.url(), {.titleId = "DRONVIK", .connections = 8});
    std::vector<std::string> ids(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            ids[i] = store
                         ->SignInWithIdentity(IdentityKind::AndroidDevice, "same-phone", true,
                                              Grant("race-" + std::to_string(i)), T0)
                         .player.id;
        });
    for (auto& t : threads) t.join();
    for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
    EXPECT_EQ(store->LoadBoard("PlayerBestScore").size(), 0u);
}

TEST_P(StoreTest, ExportAndImportCarryEverything) {
    testing::TestDatabase from(GetParam());
    testing::TestDatabase to(GetParam());
    auto source = OpenStore(from.url(), {.titleId = "DRONVIK"});
    auto in = source->SignInWithIdentity(IdentityKind::AndroidDevice, "phone", true, Grant("t"), T0);
    const int64_t seq = in.player.seq;
    ASSERT_EQ(source->AddCredentials(seq, "Runner", "runner", "R@x.org", "r@x.org", "$argon2id$fake"),
              Store::CredentialStatus::Added);
    ASSERT_EQ(source->SetDisplayName(seq, "Runner One", "runner one"), Store::NameStatus::Set);
    source->SetAvatarUrl(seq, "https://x.org/a.png");
    ASSERT_EQ(source->LinkIdentity(seq, IdentityKind::CustomId, "cid", false, T0 + 1), Store::LinkStatus::Linked);
    const NamedValue v[] = {{"PlayerBestScore", 90}, {"PlayerBestRun", 12}};
    const EventRecord e{"e1", "player_executed_cloudscript", R"({"a":1})", T0 + 2};
    source->MergeStatisticsMax(seq, v, T0 + 2, &e);

    auto exported = source->ExportPlayer(in.player.id);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->identities.size(), 2u);
    EXPECT_EQ(exported->statistics.size(), 2u);
    ASSERT_EQ(exported->events.size(), 1u);
    EXPECT_EQ(exported->passwordHash, "$argon2id$fake");

    auto target = OpenStore(to.url(), {.titleId = "DRONVIK"});
    target->ImportPlayers(std::span<const PlayerData>(&*exported, 1));
    auto back = target->ExportPlayer(in.player.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->player.displayName, "Runner One");
    EXPECT_EQ(back->player.email, "R@x.org");
    EXPECT_EQ(back->statistics.size(), 2u);
    EXPECT_EQ(back->events.at(0).event.bodyJson, R"({"a":1})");
    // Unique names and identities hold across import: the same player cannot come twice.
    EXPECT_THROW(target->ImportPlayers(std::span<const PlayerData>(&*exported, 1)), StoreError);
    EXPECT_EQ(target->SignInWithIdentity(IdentityKind::CustomId, "cid", false, Grant("t2"), T0).player.id,
              in.player.id);
    EXPECT_EQ(target->FindCredentialsByEmail("r@x.org")->seq, target->FindPlayerById(in.player.id)->seq);
    EXPECT_EQ(target->SetDisplayName(
                  target->SignInWithIdentity(IdentityKind::CustomId, "other", true, Grant("t3"), T0).player.seq,
                  "RUNNER ONE", "runner one"),
              Store::NameStatus::Taken);

    EXPECT_TRUE(source->DeletePlayer(in.player.id));
    EXPECT_FALSE(source->ExportPlayer(in.player.id));
    EXPECT_FALSE(source->FindSession(HashTicket("t")));
    EXPECT_FALSE(source->DeletePlayer(in.player.id));
}

TEST_P(StoreTest, PruningRemovesOnlyWhatIsOld) {
    testing::TestDatabase db(GetParam());
    auto store = OpenStore(db.url(), {.titleId = "DRONVIK"});
    auto in = store->SignInWithIdentity(IdentityKind::CustomId, "p", true, Grant("old", T0 + 10), T0);
    store->SignInPlayer(in.player.seq, Grant("new", T0 + 100), T0);
    store->WriteEvent(in.player.seq, {"ev-old", "a", "{}", T0}, T0);
    store->WriteEvent(in.player.seq, {"ev-new", "b", "{}", T0}, T0 + 50);
    EXPECT_EQ(store->PruneSessions(T0 + 10), 1);
    EXPECT_FALSE(store->FindSession(HashTicket("old")));
    EXPECT_TRUE(store->FindSession(HashTicket("new")));
    EXPECT_EQ(store->PruneEvents(T0 + 50), 1);
    EXPECT_EQ(store->ExportPlayer(in.player.id)->events.size(), 1u);
}

}  // namespace
}  // namespace dv::server
