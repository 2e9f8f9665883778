// A full disk under the SQLite store: every write while the disk is full fails with the
// service's "ServiceUnavailable" and changes nothing; reads go on; once space is back, writes
// work again and the database is whole, with every statistic acknowledged before.
//
// The disk fills on command through a SQLite file layer of the test's own, installed as the
// default for this process, that fails every write with SQLITE_FULL while the disk is "full".

#include "server/ServerTestSupport.h"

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
