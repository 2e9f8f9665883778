// The service over real HTTP: routes, the envelope on what the HTTP layer refuses, headers,
// health and metrics, TLS from a certificate, and no plain HTTP off loopback.

#include "server/ServerTestSupport.h"
#include "server/host/Server.h"

#include <httplib.h>

namespace dv::server {
namespace {

using nlohmann::json;

ServerSettings Settings(const testing::TempDir& dir) {
    ServerSettings s;
    s.database = "sqlite:" + dir.File("b.sqlite");
    s.service = testing::TestConfig();
    s.http.threads = 4;
    return s;
}

httplib::Headers JsonHeaders(const std::string& ticket = "") {
    httplib::Headers h;
    if (!ticket.empty()) h.emplace("X-Authorization", ticket);
    return h;
}

TEST(HttpServerTest, CallsAndRefusalsCarryTheEnvelope) {
    testing::TempDir dir;
    auto settings = Settings(dir);
    settings.service.signInLimitEnabled = true;
    settings.service.signInsPerAddress = {.burst = 2, .perMinute = 1};
    Server server(settings);
    server.Start();
    httplib::Client client("127.0.0.1", server.port());

    auto ok = client.Post("/Client/LoginWithCustomID", R"({"TitleId":"DRONVIK","CustomId":"h","CreateAccount":true})",
                          "application/json");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    const std::string ticket = json::parse(ok->body)["data"]["SessionTicket"];
    auto stats = client.Post("/Client/GetPlayerStatistics", JsonHeaders(ticket), "{}", "application/json");
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->status, 200) << stats->body;

    struct Refused {
        httplib::Result result;
        int status;
    };
    Refused refused[] = {
        {client.Get("/"), 404},
        {client.Post("/Client/NoSuchCall", "{}", "application/json"), 404},
        {client.Post("/Client/LoginWithCustomID", std::string(70 * 1024, ' '), "application/json"), 413},
        {client.Post("/Client/GetPlayerStatistics", "{}", "text/plain"), 400},
    };
    for (auto& r : refused) {
        ASSERT_TRUE(r.result);
        EXPECT_EQ(r.result->status, r.status) << r.result->body;
        const json j = json::parse(r.result->body);
        EXPECT_EQ(j["code"], r.status);
        EXPECT_TRUE(j["error"].is_string());
    }
    // The sign-in limit's wait goes out as Retry-After.
    client.Post("/Client/LoginWithCustomID", R"({"TitleId":"DRONVIK","CustomId":"h"})", "application/json");
    auto limited =
        client.Post("/Client/LoginWithCustomID", R"({"TitleId":"DRONVIK","CustomId":"h"})", "application/json");
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 429);
    EXPECT_EQ(limited->get_header_value("Retry-After"), "60");

    auto health = client.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    auto metrics = client.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(json::parse(metrics->body)["calls"]["GetPlayerStatistics"]["count"], 2);  // one refused
    server.Stop();
}

TEST(HttpServerTest, TlsFromACertificateAndNoPlainHttpOffLoopback) {
    testing::TempDir dir;
    {
        auto settings = Settings(dir);
        settings.http.host = "0.0.0.0";
        EXPECT_THROW(Server{settings}, std::runtime_error);
        settings.http.tlsCertFile = dir.File("missing.pem");
        settings.http.tlsKeyFile = dir.File("missing.key");
        EXPECT_THROW(Server{settings}, std::runtime_error);
    }
    const std::string cert = dir.File("cert.pem"), key = dir.File("key.pem");
    const std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1 "
        "-days 1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto settings = Settings(dir);
    settings.http.tlsCertFile = cert;
    settings.http.tlsKeyFile = key;
    Server server(settings);
    server.Start();
    EXPECT_EQ(server.BaseUrl().rfind("https://", 0), 0u);
    httplib::SSLClient tls("127.0.0.1", server.port());
    tls.set_ca_cert_path(cert.c_str());
    tls.enable_server_certificate_verification(true);
    auto r = tls.Post("/Client/LoginWithCustomID", R"({"TitleId":"DRONVIK","CustomId":"t","CreateAccount":true})",
                      "application/json");
    ASSERT_TRUE(r) << httplib::to_string(r.error());
    EXPECT_EQ(r->status, 200);
    httplib::Client plain("127.0.0.1", server.port());
    plain.set_connection_timeout(2);
    plain.set_read_timeout(2);
    auto p = plain.Post("/Client/LoginWithCustomID", "{}", "application/json");
    EXPECT_TRUE(!p || p->status != 200);
}

}  // namespace
}  // namespace dv::server
