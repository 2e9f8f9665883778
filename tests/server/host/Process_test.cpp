// The built dronvik-backend as an operator runs it: SIGTERM finishes the requests in flight,
// SIGKILL in the middle of a load loses no acknowledged statistic and the server restarts on the
// same database, and the admin commands export, delete and import a player.

#include "server/ServerTestSupport.h"

#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <fstream>
#include <thread>

extern char** environ;

namespace dv::server {
namespace {

using nlohmann::json;

class Backend {
public:
    Backend(const std::string& db, const testing::TempDir& dir, std::vector<std::string> extra = {}) {
        portFile_ = dir.File("port-" + testing::RandomHex(4));
        std::vector<std::string> args = {
            DRONVIK_BACKEND_EXE, "--db",        db,        "--title-id",      "DRONVIK", "--listen",
            "127.0.0.1:0",       "--port-file", portFile_, "--sign-in-limit", "0",       "--quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) throw std::runtime_error("spawn");
        // A loaded machine can take long to start it: wait for the port until the server exits.
        while (port_ == 0) {
            std::ifstream in(portFile_);
            if (in >> port_) break;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                throw std::runtime_error("the server exited before it served");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Backend() {
        if (pid_ > 0) Signal(SIGKILL);
    }
    // Sends the signal and returns the exit status (or the signal that ended it).
    int Signal(int sig) {
        kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int port() const { return port_; }

private:
    pid_t pid_ = 0;
    int port_ = 0;
    std::string portFile_;
};

json Post(httplib::Client& c, const std::string& call, const json& body, const std::string& ticket = "") {
    httplib::Headers h;
    if (!ticket.empty()) h.emplace("X-Authorization", ticket);
    auto r = c.Post(("/Client/" + call).c_str(), h, body.dump(), "application/json");
    if (!r) return json{{"code", 0}};
    return json::parse(r->body, nullptr, false);
}

std::string GuestTicket(httplib::Client& c, const std::string& device) {
    return Post(
        c, "LoginWithAndroidDeviceID",
        {{"TitleId", "DRONVIK"}, {"AndroidDeviceId", device}, {"CreateAccount", true}})["data"]["SessionTicket"];
}

json StatsArgument(int v) {
    return {{"FunctionName", "UpdatePlayerStats"},
            {"FunctionParameter",
             {{"playerBestScore", v},
              {"playerTotalInfectedCollected", v},
              {"playerBestRun", v},
              {"playerBestInfectious", v}}}};
}

int RunAdmin(std::vector<std::string> args, std::string* out = nullptr) {
    std::string cmd = DRONVIK_BACKEND_EXE;
    for (const auto& a : args) cmd += " '" + a + "'";
    FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    const int status = pclose(p);
    if (out) *out = text;
    return WEXITSTATUS(status);
}

class ProcessTest : public ::testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(Stores, ProcessTest, ::testing::ValuesIn(testing::StoreKinds()), testing::KindName);

TEST_P(ProcessTest, SigkillInTheMiddleOfALoadKeepsEveryAcknowledgedStatistic) {
    testing::TestDatabase db(GetParam());
    constexpr int PLAYERS = 12;
    std::vector<std::string> tickets;
    std::vector<std::atomic<int>> acked(PLAYERS);
    std::atomic<int> total{0};
    {
        Backend server(db.url(), db.dir());
        httplib::Client setup("127.0.0.1", server.port());
        for (int i = 0; i < PLAYERS; ++i) tickets.push_back(GuestTicket(setup, "kill-" + std::to_string(i)));
        std::atomic<bool> stop{false};
        std::vector<std::thread> load;
        for (int t = 0; t < 4; ++t)
            load.emplace_back([&, t] {
                httplib::Client c("127.0.0.1", server.port());
                c.set_read_timeout(2);
                for (int v = 1; !stop; ++v) {
                    const int p = (t * 7 + v) % PLAYERS;
                    const json r = Post(c, "ExecuteCloudScript", StatsArgument(v * 4 + t), tickets[p]);
                    if (r.value("code", 0) != 200) break;
                    int seen = acked[p].load();
                    while (v * 4 + t > seen && !acked[p].compare_exchange_weak(seen, v * 4 + t)) {
                    }
                    ++total;
                }
            });
        while (total < 400) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(server.Signal(SIGKILL), 128 + SIGKILL);
        stop = true;
        for (auto& t : load) t.join();
    }
    Backend restarted(db.url(), db.dir());
    httplib::Client c("127.0.0.1", restarted.port());
    for (int i = 0; i < PLAYERS; ++i) {
        const json stats = Post(c, "GetPlayerStatistics", json::object(), GuestTicket(c, "kill-" + std::to_string(i)));
        ASSERT_EQ(stats.value("code", 0), 200) << stats;
        ASSERT_EQ(stats["data"]["Statistics"].size(), acked[i] > 0 ? 4u : 0u);
        for (const auto& s : stats["data"]["Statistics"]) EXPECT_GE(s["Value"].get<int>(), acked[i].load()) << i;
    }
    EXPECT_EQ(restarted.Signal(SIGTERM), 0);
    if (GetParam() == "sqlite") {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.url().substr(7).c_str(), &raw), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }
}

// SIGTERM while a slow request (an argon2id hash at a high cost) is in flight: the request gets
// its answer, then the server exits cleanly.
TEST(ProcessTest, SigtermFinishesTheRequestsInFlight) {
    testing::TempDir dir;
    Backend server("sqlite:" + dir.File("b.sqlite"), dir, {"--argon2-memory-mib", "256", "--argon2-passes", "6"});
    httplib::Client c("127.0.0.1", server.port());
    const std::string ticket = GuestTicket(c, "term");
    json answer;
    std::thread slow([&] {
        httplib::Client s("127.0.0.1", server.port());
        s.set_read_timeout(30);
        answer = Post(s, "AddUsernamePassword",
                      {{"Username", "slowpoke"}, {"Email", "s@example.org"}, {"Password", "patience"}}, ticket);
    });
    // The signal comes while the hash is being computed (it takes over a second).
    httplib::Client metrics("127.0.0.1", server.port());
    for (;;) {
        const auto r = metrics.Get("/metrics");
        if (!r) {
            ADD_FAILURE() << "no metrics";
            break;
        }
        if (json::parse(r->body).value("in_flight", 0) > 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(server.Signal(SIGTERM), 0);
    slow.join();
    EXPECT_EQ(answer.value("code", 0), 200) << answer;
    Backend again("sqlite:" + dir.File("b.sqlite"), dir);
    httplib::Client d("127.0.0.1", again.port());
    d.set_read_timeout(60);  // the stored hash is the costly one
    EXPECT_EQ(
        Post(d, "LoginWithEmailAddress", {{"TitleId", "DRONVIK"}, {"Email", "s@example.org"}, {"Password", "patience"}})
            .value("code", 0),
        200);
}

// Push messages sent with the admin command while the server runs: a player's device gets its
// own and everyone's sent since it registered, in order, each once past the last one it has;
// a token is good only for its own player.
TEST_P(ProcessTest, TheAdminCommandSendsPushMessagesToAPlayerAndToEveryone) {
    testing::TestDatabase db(GetParam());
    Backend server(db.url(), db.dir());
    httplib::Client c("127.0.0.1", server.port());
    const auto signIn = [&](const std::string& who, const std::string& token) {
        const json in =
            Post(c, "LoginWithCustomID", {{"TitleId", "DRONVIK"}, {"CustomId", who}, {"CreateAccount", true}});
        const std::string ticket = in["data"]["SessionTicket"];
        EXPECT_EQ(
            Post(c, "AndroidDevicePushNotificationRegistration", {{"DeviceToken", token}}, ticket).value("code", 0),
            200);
        return std::make_pair(std::string(in["data"]["PlayFabId"]), ticket);
    };
    const auto titles = [&](const std::string& ticket, const std::string& token, int after = 0) {
        const json r = Post(c, "GetPushMessages", {{"DeviceToken", token}, {"After", after}}, ticket);
        std::vector<std::string> out;
        for (const json& m : r["data"]["Messages"]) out.push_back(m.value("Title", "") + "/" + m.value("Sender", ""));
        return out;
    };
    const auto [a, aTicket] = signIn("push-a", "token-a");
    const auto [b, bTicket] = signIn("push-b", "token-b");

    EXPECT_EQ(RunAdmin({"send-message", "--to", a, "--title", "For A", "--body", "Hello", "--db", db.url()}), 0);
    EXPECT_EQ(RunAdmin({"send-message", "--everyone", "--title", "For all", "--body", "Run!", "--sender", "Team",
                        "--db", db.url()}),
              0);
    EXPECT_EQ(RunAdmin({"send-message", "--to", "0000000000000000", "--title", "x", "--db", db.url()}), 1);
    EXPECT_EQ(RunAdmin({"send-message", "--title", "nobody", "--db", db.url()}), 2);
    EXPECT_EQ(RunAdmin({"send-message", "--to", a, "--db", db.url()}), 2) << "no text";

    EXPECT_EQ(titles(aTicket, "token-a"), (std::vector<std::string>{"For A/Dronvik", "For all/Team"}));
    EXPECT_EQ(titles(bTicket, "token-b"), (std::vector<std::string>{"For all/Team"}));
    EXPECT_TRUE(titles(bTicket, "token-a").empty()) << "another player's token";
    const json all = Post(c, "GetPushMessages", {{"DeviceToken", "token-a"}}, aTicket);
    const int first = all["data"]["Messages"][0]["Id"];
    EXPECT_EQ(titles(aTicket, "token-a", first), (std::vector<std::string>{"For all/Team"}));
    EXPECT_EQ(Post(c, "GetPushMessages", {{"DeviceToken", "token-a"}}).value("code", 0), 401) << "needs a session";
    // A device registered after a message to everyone does not get it.
    const auto [late, lateTicket] = signIn("push-late", "token-late");
    EXPECT_TRUE(titles(lateTicket, "token-late").empty());
    server.Signal(SIGTERM);
}

TEST_P(ProcessTest, AdminCommandsExportDeleteAndImportAPlayer) {
    testing::TestDatabase db(GetParam());
    std::string id;
    {
        Backend server(db.url(), db.dir());
        httplib::Client c("127.0.0.1", server.port());
        const json in =
            Post(c, "LoginWithCustomID", {{"TitleId", "DRONVIK"}, {"CustomId", "admin-me"}, {"CreateAccount", true}});
        id = in["data"]["PlayFabId"];
        const std::string ticket = in["data"]["SessionTicket"];
        Post(c, "ExecuteCloudScript", StatsArgument(55), ticket);
        Post(c, "AddUsernamePassword",
             {{"Username", "exported"}, {"Email", "e@example.org"}, {"Password", "secret-pass"}}, ticket);
        server.Signal(SIGTERM);
    }
    std::string text;
    ASSERT_EQ(RunAdmin({"export-player", id, "--db", db.url()}, &text), 0);
    const json exported = json::parse(text);
    EXPECT_EQ(exported["PlayFabId"], id);
    EXPECT_EQ(exported["Email"], "e@example.org");
    EXPECT_FALSE(exported.contains("PasswordHash"));  // only when asked for, to move a player
    EXPECT_EQ(exported["Statistics"].size(), 4u);
    EXPECT_EQ(exported["LinkedIdentities"][0]["Id"], "admin-me");

    ASSERT_EQ(RunAdmin({"export-player", id, "--db", db.url(), "--with-password-hash"}, &text), 0);
    const std::string saved = db.dir().File("player.json");
    std::ofstream(saved) << text;
    EXPECT_EQ(RunAdmin({"delete-player", id, "--db", db.url()}), 0);
    EXPECT_EQ(RunAdmin({"export-player", id, "--db", db.url()}), 1);
    EXPECT_EQ(RunAdmin({"delete-player", id, "--db", db.url()}), 1);
    ASSERT_EQ(RunAdmin({"import-players", saved, "--db", db.url()}), 0);

    Backend server(db.url(), db.dir());
    httplib::Client c("127.0.0.1", server.port());
    const json back = Post(c, "LoginWithEmailAddress",
                           {{"TitleId", "DRONVIK"}, {"Email", "e@example.org"}, {"Password", "secret-pass"}});
    EXPECT_EQ(back["data"]["PlayFabId"], id);
    const json stats = Post(c, "GetPlayerStatistics", json::object(), back["data"]["SessionTicket"]);
    EXPECT_EQ(stats["data"]["Statistics"][0]["Value"], 55);
}

}  // namespace
}  // namespace dv::server
