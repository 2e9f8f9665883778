// The real client against the project's own server on loopback: a player's whole path, callbacks
// only in the frame loop, readable reports for every way a request can fail, TLS with and
// without a trusted certificate, the game's own embedded server, and no secret in any log line.

#include "platform/services/backend/HttpBackendClient.h"
#include "platform/engine/Log.h"
#include "platform/services/backend/ClientSupport.h"
#include "platform/services/backend/EmbeddedBackend.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace dv {
namespace {

using namespace dv::backend;
using test::Answer;
using test::Await;

BackendSettings To(const std::string& url) {
    BackendSettings s;
    s.baseUrl = url;
    s.connectTimeout = std::chrono::milliseconds(2000);
    s.requestTimeout = std::chrono::milliseconds(3000);
    return s;
}

ExecuteCloudScriptRequest Upload(int score) {
    ExecuteCloudScriptRequest r;
    r.FunctionName = "UpdatePlayerStats";
    r.FunctionParameter = {{"playerBestScore", score},
                           {"playerTotalInfectedCollected", 3},
                           {"playerBestRun", 123.0},
                           {"playerBestInfectious", 2}};
    r.GeneratePlayStreamEvent = true;
    return r;
}

TEST(HttpBackendClientTest, APlayersPathOnTheRealServer) {
    test::LocalServer local;
    HttpBackendClient client(To(local.BaseUrl()));

    // A call that needs a session, before any sign-in: refused, answered at the next delivery.
    Answer<GetPlayerStatisticsResult> early;
    client.GetPlayerStatistics({}, early.OnResult(), early.OnError());
    EXPECT_FALSE(early.done()) << "never inside the call";
    client.DeliverPending();
    ASSERT_TRUE(early.error);
    EXPECT_TRUE(early.error->Is(ErrorCode::NotAuthenticated));

    LoginWithAndroidDeviceIDRequest login;  // no title id: the client's own goes
    login.AndroidDeviceId = "phone-1";
    login.CreateAccount = true;
    login.InfoRequestParameters = GetPlayerCombinedInfoRequestParams{.GetUserAccountInfo = true};
    Answer<LoginResult> in;
    client.LoginWithAndroidDeviceID(login, in.OnResult(), in.OnError());
    EXPECT_FALSE(in.done());
    Await(client, in);
    ASSERT_TRUE(in.result) << in.error->GenerateErrorReport();
    EXPECT_TRUE(in.result->NewlyCreated);
    EXPECT_EQ(in.result->InfoResultPayload->AccountInfo->PlayFabId, in.result->PlayFabId);
    EXPECT_TRUE(client.IsClientLoggedIn());

    Answer<ExecuteCloudScriptResult> up;
    client.ExecuteCloudScript(Upload(4321), up.OnResult(), up.OnError());
    Await(client, up);
    ASSERT_TRUE(up.result);
    EXPECT_FALSE(up.result->Error);
    EXPECT_EQ(up.result->FunctionResult["messageValue"], "Statistics updated");

    GetLeaderboardRequest page;
    page.StatisticName = "PlayerBestScore";
    page.MaxResultsCount = 25;
    page.ProfileConstraints = PlayerProfileViewConstraints{.ShowAvatarUrl = true, .ShowDisplayName = true};
    Answer<GetLeaderboardResult> board;
    client.GetLeaderboard(page, board.OnResult(), board.OnError());
    Await(client, board);
    ASSERT_TRUE(board.result);
    ASSERT_EQ(board.result->Leaderboard.size(), 1u);
    EXPECT_EQ(board.result->Leaderboard[0].StatValue, 4321);
    EXPECT_EQ(board.result->Leaderboard[0].Position, 0);
    EXPECT_EQ(board.result->Leaderboard[0].Profile->PlayerId, in.result->PlayFabId);

    // The service's own errors come with its number, name and a readable report.
    Answer<UpdateUserTitleDisplayNameResult> name;
    client.UpdateUserTitleDisplayName({.DisplayName = "ab"}, name.OnResult(), name.OnError());
    Await(client, name);
    ASSERT_TRUE(name.error);
    EXPECT_EQ(name.error->HttpCode, 400);
    EXPECT_TRUE(name.error->Is(ErrorCode::InvalidParams));
    EXPECT_EQ(name.error->ErrorName, "InvalidParams");
    const std::string report = name.error->GenerateErrorReport();
    EXPECT_NE(report.find("/Client/UpdateUserTitleDisplayName: Invalid input parameters"), std::string::npos) << report;
    EXPECT_NE(report.find("DisplayName: The display name must be between 3 and 25 characters."), std::string::npos)
        << report;

    client.ForgetAllCredentials();
    Answer<GetPlayerStatisticsResult> after;
    client.GetPlayerStatistics({}, after.OnResult(), after.OnError());
    Await(client, after);
    EXPECT_TRUE(after.error && after.error->Is(ErrorCode::NotAuthenticated));
}

// Many requests at once are all answered, each to its own callbacks.
TEST(HttpBackendClientTest, RequestsInFlightTogether) {
    test::LocalServer local;
    HttpBackendClient client(To(local.BaseUrl()));
    std::vector<Answer<LoginResult>> answers(20);
    for (size_t i = 0; i < answers.size(); ++i)
        client.LoginWithCustomID({.CustomId = "c" + std::to_string(i), .CreateAccount = true}, answers[i].OnResult(),
                                 answers[i].OnError());
    EXPECT_EQ(client.InFlight(), 20);
    ASSERT_TRUE(client.DeliverUntil(
        [&] { return std::all_of(answers.begin(), answers.end(), [](auto& a) { return a.done(); }); },
        std::chrono::seconds(20)));
    std::set<std::string> ids;
    for (auto& a : answers) {
        ASSERT_TRUE(a.result);
        ids.insert(a.result->PlayFabId);
    }
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(client.InFlight(), 0);
}

// A listening socket that never answers: the request hits the total timeout.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        socklen_t n = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() { close(fd_); }
    int port() const { return port_; }

private:
    int fd_;
    int port_;
};

TEST(HttpBackendClientTest, TransportFailuresReachTheErrorPathWithAReport) {
    struct Case {
        std::string url;
        const char* expect;  // in the report
        ErrorCode code;
    };
    SilentServer silent;
    httplib::Server notOurs;  // answers, but not as the service does
    notOurs.Post(".*", [](const httplib::Request&, httplib::Response& res) {
        res.status = 502;
        res.set_content("<html>Bad Gateway</html>", "text/html");
    });
    const int notOursPort = notOurs.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { notOurs.listen_after_bind(); });
    int closedPort;
    {
        SilentServer s;
        closedPort = s.port();
    }
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort), "no answer from the game server",
         ErrorCode::ServiceUnavailable},
        {"http://127.0.0.1:" + std::to_string(silent.port()), "no answer from the game server",
         ErrorCode::ServiceUnavailable},
        {"http://127.0.0.1:" + std::to_string(notOursPort), "answered HTTP 502 without the service's reply",
         ErrorCode::UnknownError},
        {"http://games.example.org", "must use https://", ErrorCode::ServiceUnavailable},
        {"ftp://games.example.org", "must start with https://", ErrorCode::ServiceUnavailable},
    };
    for (const Case& c : cases) {
        HttpBackendClient client(To(c.url));
        Answer<LoginResult> a;
        const auto started = std::chrono::steady_clock::now();
        client.LoginWithCustomID({.CustomId = "x"}, a.OnResult(), a.OnError());
        Await(client, a);
        ASSERT_TRUE(a.error) << c.url;
        EXPECT_TRUE(a.error->Is(c.code)) << c.url << ": " << a.error->GenerateErrorReport();
        EXPECT_NE(a.error->GenerateErrorReport().find(c.expect), std::string::npos) << a.error->GenerateErrorReport();
        // The client's timeouts (2 s to connect, 3 s in all) end it, with room for a loaded
        // machine, well before the 20 s the test waits at most.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(12)) << "the timeouts hold";
    }
    notOurs.stop();
    serving.join();
}

TEST(HttpBackendClientTest, TlsChecksTheCertificate) {
    const std::string dir = std::filesystem::temp_directory_path() / ("dronvik-tls-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -addext "
                           "subjectAltName=IP:127.0.0.1 -days 1 -keyout " +
                           key + " -out " + cert + " >/dev/null 2>&1")
                              .c_str()),
              0);
    dv::server::ServerSettings s;
    s.http.tlsCertFile = cert;
    s.http.tlsKeyFile = key;
    test::LocalServer local(s);
    ASSERT_EQ(local.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);
    {
        HttpBackendClient untrusted(To(local.BaseUrl()));
        Answer<LoginResult> a;
        untrusted.LoginWithCustomID({.CustomId = "tls", .CreateAccount = true}, a.OnResult(), a.OnError());
        Await(untrusted, a);
        ASSERT_TRUE(a.error);
        EXPECT_NE(a.error->GenerateErrorReport().find("certificate"), std::string::npos)
            << a.error->GenerateErrorReport();
    }
    BackendSettings trusted = To(local.BaseUrl());
    trusted.caFile = cert;
    HttpBackendClient client(trusted);
    Answer<LoginResult> a;
    client.LoginWithCustomID({.CustomId = "tls", .CreateAccount = true}, a.OnResult(), a.OnError());
    Await(client, a);
    EXPECT_TRUE(a.result) << a.error->GenerateErrorReport();
    std::filesystem::remove_all(dir);
}

// With no address, the game's own server starts in-process with its database in the data
// folder, and the next start finds the same account.
TEST(HttpBackendClientTest, TheEmbeddedServerIsTheOfflineDefault) {
    const std::string dir = std::filesystem::temp_directory_path() / ("dronvik-embedded-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    BackendSettings s;
    s.dataDir = dir;
    std::string first;
    for (int start = 0; start < 2; ++start) {
        HttpBackendClient client(s);
        EXPECT_NE(client.Describe().find("the game's own server"), std::string::npos);
        EXPECT_EQ(client.baseUrl().rfind("http://127.0.0.1:", 0), 0u);
        Answer<LoginResult> a;
        client.LoginWithAndroidDeviceID({.AndroidDeviceId = "this-machine", .CreateAccount = true}, a.OnResult(),
                                        a.OnError());
        Await(client, a);
        ASSERT_TRUE(a.result) << a.error->GenerateErrorReport();
        EXPECT_EQ(a.result->NewlyCreated, start == 0);
        if (start == 0) first = a.result->PlayFabId;
        EXPECT_EQ(a.result->PlayFabId, first);
    }
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + EmbeddedBackend::DATABASE_FILE));
    // A data folder the server cannot use: every call fails with the reason, nothing crashes.
    BackendSettings broken;
    broken.dataDir = dir + "/" + EmbeddedBackend::DATABASE_FILE + "/not-a-folder";
    HttpBackendClient client(broken);
    Answer<LoginResult> a;
    client.LoginWithCustomID({.CustomId = "x"}, a.OnResult(), a.OnError());
    Await(client, a);
    ASSERT_TRUE(a.error);
    EXPECT_NE(a.error->ErrorMessage.find("the game's own server could not start"), std::string::npos)
        << a.error->ErrorMessage;
    std::filesystem::remove_all(dir);
}

TEST(HttpBackendClientTest, NoSecretInAnyLogLineOrReport) {
    LogCapture logs;
    std::vector<std::string> reports;
    std::string ticket;
    {
        test::LocalServer local;
        HttpBackendClient client(To(local.BaseUrl()));
        Answer<LoginResult> in;
        client.LoginWithCustomID({.CustomId = "remember-me-9d1e", .CreateAccount = true}, in.OnResult(), in.OnError());
        Await(client, in);
        ticket = in.result->SessionTicket;
        Answer<AddUsernamePasswordResult> add;
        client.AddUsernamePassword({.Username = "secretive", .Email = "s@example.org", .Password = "open-sesame-1"},
                                   add.OnResult(), add.OnError());
        Await(client, add);
        Answer<LoginResult> wrong;
        client.LoginWithEmailAddress({.Email = "s@example.org", .Password = "open-sesame-2"}, wrong.OnResult(),
                                     wrong.OnError());
        Await(client, wrong);
        ASSERT_TRUE(wrong.error);
        reports.push_back(wrong.error->GenerateErrorReport());
        Answer<LinkCustomIDResult> link;
        client.LinkCustomID({.CustomId = "remember-me-9d1e"}, link.OnResult(), link.OnError());
        Await(client, link);
    }
    std::string all;
    for (const auto& l : logs.Lines()) all += l.text + "\n";
    for (const auto& r : reports) all += r + "\n";
    for (const std::string& secret :
         {ticket, std::string("open-sesame-1"), std::string("open-sesame-2"), std::string("remember-me-9d1e")})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

}  // namespace
}  // namespace dv
