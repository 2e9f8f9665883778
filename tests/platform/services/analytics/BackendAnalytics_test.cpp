// The analytics events on their way to the project's own server on loopback: the queue's file
// across restarts of the game, the server away and back, the bound, and what the server keeps.

#include "platform/services/analytics/BackendAnalytics.h"
#include "platform/services/analytics/EventQueue.h"
#include "platform/services/backend/ClientSupport.h"
#include "platform/services/backend/HttpBackendClient.h"
#include "platform/services/messaging/BackendMessaging.h"
#include "server/store/Store.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace dv {
namespace {

namespace fs = std::filesystem;
using P = AnalyticsParameter;

// The server on a database of the test's own, so it can stop and come back on the same port
// with the same players.
class Backend {
public:
    explicit Backend(const std::string& folder) {
        settings_.database = "sqlite:" + folder + "/backend.sqlite";
        settings_.service.titleId = "DRONVIK";
        settings_.service.signInLimitEnabled = false;
        Start();
    }
    ~Backend() { Stop(); }
    void Start() {
        server_ = std::make_unique<server::Server>(settings_);
        settings_.http.port = server_->Start();
    }
    void Stop() {
        if (server_) server_->Stop();
        server_.reset();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(settings_.http.port); }
    // The events the server keeps for the player.
    std::vector<server::StoredEvent> Events(const std::string& playerId) {
        auto data = server_->store().ExportPlayer(playerId);
        EXPECT_TRUE(data);
        return data ? data->events : std::vector<server::StoredEvent>{};
    }

private:
    server::ServerSettings settings_;
    std::unique_ptr<server::Server> server_;
};

class BackendAnalyticsTest : public ::testing::Test {
protected:
    void TearDown() override { BackendClient::SetCurrent(nullptr); }

    std::shared_ptr<BackendAnalytics> Sink() {
        BackendAnalytics::Settings s;
        s.bound = BOUND;
        s.batchSize = 4;
        s.firstRetryDelay = std::chrono::milliseconds(0);
        s.maxRetryDelay = std::chrono::milliseconds(0);
        s.saveDelay = std::chrono::milliseconds(1);
        auto sink = std::make_shared<BackendAnalytics>(data_.path(), s);
        sink->Start();
        return sink;
    }
    // A client of the server, signed in as the same player every time.
    std::shared_ptr<HttpBackendClient> SignIn(const std::string& url) {
        BackendSettings s;
        s.baseUrl = url;
        s.connectTimeout = std::chrono::milliseconds(1000);
        s.requestTimeout = std::chrono::milliseconds(3000);
        auto client = std::make_shared<HttpBackendClient>(s);
        BackendClient::SetCurrent(client);
        backend::LoginWithCustomIDRequest login;
        login.CustomId = "analytics-player";
        login.CreateAccount = true;
        test::Answer<backend::LoginResult> in;
        client->LoginWithCustomID(login, in.OnResult(), in.OnError());
        test::Await(*client, in);
        EXPECT_TRUE(in.result) << (in.error ? in.error->GenerateErrorReport() : "");
        if (in.result) playerId_ = in.result->PlayFabId;
        return client;
    }
    // Pumps as the frames would until every batch sent has its answer `rounds` times over.
    static void Pump(BackendAnalytics& sink, HttpBackendClient& client, int rounds) {
        ASSERT_TRUE(client.DeliverUntil([&] { return sink.loaded(); }, std::chrono::seconds(5)));
        for (int i = 0; i < rounds; ++i) {
            sink.Pump();
            ASSERT_TRUE(client.DeliverUntil([&] { return !sink.sending(); }, std::chrono::seconds(20)));
        }
    }
    // Lines of the queue's file once the worker has written it.
    size_t FileLines(BackendAnalytics& sink) {
        std::ifstream in(sink.path());
        size_t n = 0;
        for (std::string line; std::getline(in, line);) n += !line.empty();
        return n;
    }
    // The "n" of each event the server keeps, sorted (a batch's calls go at once, so the
    // server may take them in any order; each carries the time it happened).
    static std::vector<std::string> Names(const std::vector<server::StoredEvent>& events) {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(nlohmann::json::parse(e.event.bodyJson).value("n", "?"));
        std::sort(out.begin(), out.end());
        return out;
    }

    static constexpr size_t BOUND = 10;
    test::TempDir data_, db_;
    std::string playerId_;
};

// Logged while nobody is signed in, then the game quits: the next launch sends them, each once,
// with its parameters and the user properties; a third launch sends nothing again.
TEST_F(BackendAnalyticsTest, EventsQueuedBeforeARestartAreDeliveredOnce) {
    Backend backend(db_.path());
    {
        auto sink = Sink();
        sink->SetUserProperty("version_handler", "google_play");
        for (int i = 0; i < 6; ++i) sink->Add("died", {P("n", std::to_string(i)), P("score", i * 10)});
        sink->Stop();
        EXPECT_EQ(FileLines(*sink), 6u);
    }
    auto client = SignIn(backend.url());
    {
        auto sink = Sink();
        Pump(*sink, *client, 3);
        EXPECT_EQ(sink->queued(), 0u);
        sink->Stop();
        EXPECT_EQ(FileLines(*sink), 0u);
    }
    {
        auto sink = Sink();
        Pump(*sink, *client, 2);
        sink->Stop();
    }
    const auto events = backend.Events(playerId_);
    EXPECT_EQ(Names(events), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    std::set<std::string> uids;
    for (const auto& e : events) {
        EXPECT_EQ(e.event.name, "died");
        const auto body = nlohmann::json::parse(e.event.bodyJson);
        EXPECT_TRUE(body["score"].is_number_integer()) << body;
        EXPECT_EQ(body["user_properties"], (nlohmann::json{{"version_handler", "google_play"}}));
        uids.insert(body.value("uid", ""));
    }
    EXPECT_EQ(uids.size(), 6u) << "each event its own id";
}

// The game quits with a batch on its way, its answers never heard: the next launch sends the
// batch again and the server keeps each event once.
TEST_F(BackendAnalyticsTest, AQuitWithABatchOnItsWayStillKeepsEachOnce) {
    Backend backend(db_.path());
    auto client = SignIn(backend.url());
    {
        auto sink = Sink();
        for (int i = 0; i < 3; ++i) sink->Add("died", {P("n", std::to_string(i))});
        ASSERT_TRUE(client->DeliverUntil([&] { return sink->loaded(); }, std::chrono::seconds(5)));
        sink->Pump();
        ASSERT_TRUE(sink->sending());
        for (int i = 0; i < 2000 && backend.Events(playerId_).size() < 3; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sink->Stop();  // quits before the answers are delivered
        EXPECT_EQ(FileLines(*sink), 3u);
    }
    auto again = SignIn(backend.url());
    auto sink = Sink();
    Pump(*sink, *again, 2);
    EXPECT_EQ(sink->queued(), 0u);
    EXPECT_EQ(Names(backend.Events(playerId_)), (std::vector<std::string>{"0", "1", "2"}));
}

// Before any sign-in the sink only waits: pumping never starts the default client (its local
// server, database and TLS stack), and the events stay queued for later. The push messages'
// poll, pumped every frame beside it, waits the same way.
TEST_F(BackendAnalyticsTest, PumpingBeforeAnyClientStartsNone) {
    BackendClient::SetCurrent(nullptr);
    auto sink = Sink();
    auto messages = std::make_shared<BackendMessaging>();
    sink->Add("died", {P("n", "0")});
    for (int i = 0; i < 3; ++i) {
        sink->Pump();
        messages->Pump();
    }
    EXPECT_EQ(BackendClient::IfStarted(), nullptr);
    EXPECT_FALSE(sink->sending());
    EXPECT_EQ(sink->queued(), 1u);
    sink->Stop();
}

// The server stops while the player plays: nothing is lost up to the bound, which drops the
// oldest; a restart of the game in between keeps them; the server back delivers the rest once.
TEST_F(BackendAnalyticsTest, TheServerAwayLosesNothingUpToTheBound) {
    Backend backend(db_.path());
    auto client = SignIn(backend.url());
    {
        auto sink = Sink();
        sink->Add("died", {P("n", "first")});
        Pump(*sink, *client, 1);
        EXPECT_EQ(sink->queued(), 0u);

        backend.Stop();
        for (size_t i = 0; i < BOUND - 2; ++i) sink->Add("died", {P("n", std::to_string(i))});
        Pump(*sink, *client, 3);  // every batch fails
        EXPECT_EQ(sink->queued(), BOUND - 2);
        sink->Stop();
    }
    {
        auto sink = Sink();  // the game again, the server still away
        for (size_t i = BOUND - 2; i < BOUND + 3; ++i) sink->Add("died", {P("n", std::to_string(i))});
        Pump(*sink, *client, 2);
        EXPECT_EQ(sink->queued(), BOUND) << "the bound holds";

        backend.Start();
        Pump(*sink, *client, 5);
        EXPECT_EQ(sink->queued(), 0u);
        sink->Stop();
    }
    std::vector<std::string> expected{"first"};
    for (size_t i = 3; i < BOUND + 3; ++i) expected.push_back(std::to_string(i));  // the 3 oldest dropped
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(backend.Events(playerId_)), expected);
}

// Consent taken back: what waited is gone, also from the file, even before the file was read.
TEST_F(BackendAnalyticsTest, ClearingForgetsTheQueueAndItsFile) {
    {
        auto sink = Sink();
        for (int i = 0; i < 3; ++i) sink->Add("died", {});
        sink->Stop();
    }
    BackendAnalytics::Settings s;
    s.saveDelay = std::chrono::milliseconds(1);
    BackendAnalytics sink(data_.path(), s);
    sink.Clear();  // not started: the file is not read yet
    sink.Start();
    sink.Stop();
    EXPECT_EQ(sink.queued(), 0u);
    EXPECT_EQ(FileLines(sink), 0u);
}

// A damaged file: the lines that read are kept, the file is moved aside, nothing is refused.
TEST(EventQueueTest, ADamagedFileKeepsItsReadableLines) {
    test::TempDir dir;
    const std::string path = dir.path() + "/q.jsonl";
    EventQueue queue(5);
    for (int i = 0; i < 2; ++i)
        queue.Push({.uid = "u" + std::to_string(i), .name = "died", .time = "t", .body = {{"i", i}}});
    std::string text = EventQueue::Encode(queue.Front(2));
    text.insert(text.find('\n') + 1,
                "{\"uid\": \"half\n[1,2]\n{\"uid\":\"x\",\"name\":\"\",\"time\":\"t\",\"body\":{}}\n");
    std::ofstream(path) << text;

    std::string problem;
    const std::vector<QueuedEvent> read = EventQueue::Load(path, problem);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].uid, "u0");
    EXPECT_EQ(read[1].body, (nlohmann::json{{"i", 1}}));
    EXPECT_NE(problem.find("3 unreadable"), std::string::npos) << problem;
    EXPECT_FALSE(fs::exists(path));
    size_t aside = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) aside += e.path().filename().string().starts_with("q.");
    EXPECT_EQ(aside, 1u);

    // The bound drops the oldest, older events read later go in front.
    EventQueue bounded(3);
    for (int i = 0; i < 2; ++i) bounded.Push({.uid = "new" + std::to_string(i), .name = "n", .time = "t", .body = {}});
    EXPECT_EQ(bounded.Prepend(read), 1u);
    std::vector<std::string> uids;
    for (const auto& e : bounded.Front(10)) uids.push_back(e.uid);
    EXPECT_EQ(uids, (std::vector<std::string>{"u1", "new0", "new1"}));
}

}  // namespace
}  // namespace dv
