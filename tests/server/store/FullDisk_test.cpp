// A full disk under the SQLite store: every write while the disk is full fails with the
// service's "ServiceUnavailable" and changes nothing; reads go on; once space is back, writes
// work again and the database is whole, with every statistic acknowledged before.
//
// Twice: on a real small disk (a tmpfs of the test's own), and through a SQLite file layer that
// fails every write with SQLITE_FULL on command, which also reaches the writes a real disk would
// still have room for.

#include "server/ServerTestSupport.h"
#include "server/auth/Tickets.h"

#include "support/PrivateDisk.h"

#include <sqlite3.h>

namespace dv::server {
namespace {

using nlohmann::json;

std::atomic<bool> g_diskFull{false};
sqlite3_vfs* g_real = nullptr;

struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (g_diskFull) return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReserved(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int FileControl(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int Device(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int i, int s, int e, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), i, s, e, p);
}
int ShmLock(sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

const sqlite3_io_methods METHODS = {3,       Close,      Read,          Write,       Truncate,   Sync,   FileSize,
                                    Lock,    Unlock,     CheckReserved, FileControl, SectorSize, Device, ShmMap,
                                    ShmLock, ShmBarrier, ShmUnmap,      Fetch,       Unfetch};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    const int rc = g_real->xOpen(g_real, name, ff->real, flags, outFlags);
    ff->base.pMethods = rc == SQLITE_OK ? &METHODS : nullptr;
    return rc;
}

void InstallFaultLayer() {
    static sqlite3_vfs vfs;
    if (g_real) return;
    g_real = sqlite3_vfs_find(nullptr);
    vfs = *g_real;
    vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
    vfs.zName = "dronvik-fault";
    vfs.xOpen = Open;
    vfs.pNext = nullptr;
    sqlite3_vfs_register(&vfs, /*makeDflt=*/1);
}

std::string IntegrityCheck(const std::string& file) {
    sqlite3* raw = nullptr;
    if (sqlite3_open(file.c_str(), &raw) != SQLITE_OK) return "cannot open";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr);
    std::string out =
        sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "no answer";
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return out;
}

json Upload(int v) {
    return {{"FunctionName", "UpdatePlayerStats"},
            {"FunctionParameter",
             {{"playerBestScore", v},
              {"playerTotalInfectedCollected", v},
              {"playerBestRun", v},
              {"playerBestInfectious", 1}}}};
}

TEST(FullDiskTest, ARealFullDiskGivesErrorsAndKeepsWhatWasAcknowledged) {
    const std::string skipped = test::RunOnPrivateDisk(3 << 20, [](test::PrivateDisk& disk) {
        testing::ServerLogCapture quiet;
        const std::string file = disk.folder() + "/backend.sqlite";
        auto config = testing::TestConfig();
        auto clock = std::make_shared<ManualClock>();
        std::map<std::string, int> acked;  // ticket -> the last score the server acknowledged
        std::vector<std::string> tickets;
        {
            auto store = OpenStore("sqlite:" + file, {.titleId = "DRONVIK"});
            Service service(config, *store, clock, nullptr);
            Api api(service);
            auto call = [&](const char* name, const json& body, const std::string& ticket = "") {
                const std::string text = body.dump();
                return api.Handle(
                    {.call = name, .body = text, .authorization = ticket, .contentType = "application/json"});
            };
            for (int i = 0; i < 4; ++i)
                tickets.push_back(
                    json::parse(call("LoginWithAndroidDeviceID", {{"TitleId", "DRONVIK"},
                                                                  {"AndroidDeviceId", "disk-" + std::to_string(i)},
                                                                  {"CreateAccount", true}})
                                    .body)["data"]["SessionTicket"]);
            disk.Fill();
            int failures = 0;
            for (int v = 1; v <= 3000 && failures < 20; ++v) {
                const std::string& t = tickets[v % 4];
                const ApiResponse r = call("ExecuteCloudScript", Upload(v), t);
                if (r.status == 200) {
                    acked[t] = v;
                } else {
                    ASSERT_EQ(r.status, 503) << r.body;
                    EXPECT_EQ(json::parse(r.body)["error"], "ServiceUnavailable");
                    ++failures;
                }
                clock->Advance(std::chrono::milliseconds(1));
            }
            EXPECT_EQ(failures, 20) << "the disk never filled";
            EXPECT_EQ(call("GetPlayerStatistics", json::object(), tickets[0]).status, 200);
            disk.Free();
            const ApiResponse after = call("ExecuteCloudScript", Upload(5000), tickets[0]);
            EXPECT_EQ(after.status, 200) << after.body;
            acked[tickets[0]] = 5000;
        }
        EXPECT_EQ(IntegrityCheck(file), "ok");
        auto store = OpenStore("sqlite:" + file, {.titleId = "DRONVIK"});
        for (const auto& [ticket, value] : acked) {
            const auto session = store->FindSession(HashTicket(ticket));
            ASSERT_TRUE(session);
            for (const auto& st : store->GetStatistics(session->playerSeq)) {
                if (st.name == "PlayerBestScore") {
                    EXPECT_EQ(st.value, value);
                }
            }
        }
    });
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST(FullDiskTest, WritesFailCleanlyAndTheDatabaseStaysWhole) {
    InstallFaultLayer();
    testing::ServerLogCapture quiet;
    testing::ApiHarness h("sqlite");
    std::vector<testing::SignedIn> players;
    for (int i = 0; i < 5; ++i) {
        players.push_back(h.Guest("full-" + std::to_string(i)));
        h.Upload(players.back().ticket, 100 + i);
    }
    g_diskFull = true;
    const json upload = {{"FunctionName", "UpdatePlayerStats"},
                         {"FunctionParameter",
                          {{"playerBestScore", 999},
                           {"playerTotalInfectedCollected", 1},
                           {"playerBestRun", 1},
                           {"playerBestInfectious", 1}}}};
    for (int attempt = 0; attempt < 20; ++attempt) {
        const ApiResponse r = h.Call("ExecuteCloudScript", upload, players[attempt % 5].ticket);
        ASSERT_EQ(r.status, 503) << r.body;
        EXPECT_EQ(json::parse(r.body)["error"], "ServiceUnavailable");
    }
    EXPECT_EQ(h.ErrorOf("LoginWithAndroidDeviceID",
                        {{"TitleId", "DRONVIK"}, {"AndroidDeviceId", "new"}, {"CreateAccount", true}}),
              "ServiceUnavailable");
    // Reading needs no space.
    const json page =
        h.Ok("GetLeaderboard", {{"StatisticName", "PlayerBestScore"}, {"StartPosition", 0}}, players[0].ticket);
    ASSERT_EQ(page["Leaderboard"].size(), 5u);
    EXPECT_EQ(page["Leaderboard"][0]["StatValue"], 104);

    g_diskFull = false;
    h.Upload(players[0].ticket, 150);
    auto check = h.store().GetStatistics(h.store().FindPlayerById(players[0].playerId)->seq);
    for (const auto& s : check) EXPECT_NE(s.value, 999) << s.name;  // the refused uploads left nothing
    EXPECT_EQ(h.Ok("GetLeaderboard", {{"StatisticName", "PlayerBestScore"}, {"StartPosition", 0}},
                   players[0].ticket)["Leaderboard"][0]["StatValue"],
              150);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(h.db().url().substr(7).c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    sqlite3_close(raw);
    for (int i = 0; i < 5; ++i) {
        const int64_t seq = h.store().FindPlayerById(players[i].playerId)->seq;
        for (const auto& st : h.store().GetStatistics(seq)) {
            if (st.name == "PlayerBestScore") {
                EXPECT_EQ(st.value, i == 0 ? 150 : 100 + i);
            }
        }
    }
}

}  // namespace
}  // namespace dv::server
