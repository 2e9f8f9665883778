#pragma once
// Helpers for the backend's tests: a temporary folder, a fresh database of each kind the
// machine offers (SQLite always; PostgreSQL when the test script started a throwaway cluster and
// put its address in DRONVIK_TEST_PG_URL, each test in a schema of its own), and an in-process
// service driven through the same request path as HTTP, with a clock the test moves by hand.
//
//   class MyTest : public ::testing::TestWithParam<std::string> {};
//   INSTANTIATE_TEST_SUITE_P(Stores, MyTest, ::testing::ValuesIn(dv::server::testing::StoreKinds()));
//   TEST_P(MyTest, X) { dv::server::testing::ApiHarness h(GetParam()); auto guest = h.Guest("device-1"); ... }

#include "server/api/Api.h"
#include "server/core/Clock.h"
#include "server/core/Log.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sodium.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dv::server::testing {

inline std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> b(bytes);
    randombytes_buf(b.data(), b.size());
    std::string out(bytes * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), b.data(), b.size());
    out.pop_back();
    return out;
}

class TempDir {
public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() / ("dronvik-server-test-" + RandomHex(6));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline const char* PostgresUrl() {
    const char* url = std::getenv("DRONVIK_TEST_PG_URL");
    return url && *url ? url : nullptr;
}

// "sqlite", and "postgresql" when a cluster is there. A run without the cluster says so once.
inline std::vector<std::string> StoreKinds() {
    std::vector<std::string> kinds = {"sqlite"};
    if (PostgresUrl()) kinds.push_back("postgresql");
    return kinds;
}

inline std::string KindName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

// A database of its own for one test.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& kind) : kind_(kind) {
        if (kind == "sqlite") {
            url_ = "sqlite:" + dir_.File("backend.sqlite");
            return;
        }
        const char* base = PostgresUrl();
        if (!base) throw std::runtime_error("no PostgreSQL cluster (DRONVIK_TEST_PG_URL)");
        schema_ = "t_" + RandomHex(8);
        Admin("CREATE SCHEMA " + schema_);
        const std::string b(base);
        url_ = b + (b.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
    }
    ~TestDatabase() {
        if (!schema_.empty()) Admin("DROP SCHEMA " + schema_ + " CASCADE");
    }
    const std::string& url() const { return url_; }
    const std::string& kind() const { return kind_; }
    const TempDir& dir() const { return dir_; }

    // Runs SQL as the cluster's administrator (creating and dropping the test's schema).
    static void Admin(const std::string& sql) {
        PGconn* c = PQconnectdb(PostgresUrl());
        if (PQstatus(c) != CONNECTION_OK) {
            std::string e = PQerrorMessage(c);
            PQfinish(c);
            throw std::runtime_error("PostgreSQL: " + e);
        }
        PQsetNoticeProcessor(
            c, [](void*, const char*) {}, nullptr);  // "drop cascades to ..."
        PGresult* r = PQexec(c, sql.c_str());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        std::string e = PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
        if (!ok) throw std::runtime_error("PostgreSQL: " + e);
    }

private:
    std::string kind_;
    TempDir dir_;
    std::string url_;
    std::string schema_;
};

// Log lines of the server, collected while it lives (for checks that nothing secret is logged).
class ServerLogCapture {
public:
    ServerLogCapture() {
        log::SetSink([this](LogLevel, std::string_view text) { lines_.emplace_back(text); });
    }
    ~ServerLogCapture() { log::SetSink(nullptr); }
    // The sink runs under the log's lock; read the lines only once the calls are done.
    std::string All() const {
        std::string out;
        for (const auto& l : lines_) out += l + "\n";
        return out;
    }

private:
    std::vector<std::string> lines_;
};

// Fast password hashing for tests that are not about passwords.
inline ServiceConfig TestConfig() {
    ServiceConfig c;
    c.titleId = "DRONVIK";
    c.passwords.allowBelowMinimumForTests = true;
    c.passwords.memoryBytes = 8 * 1024;
    c.passwords.passes = 1;
    c.signInLimitEnabled = false;  // the tests of the limits turn it on
    return c;
}

struct SignedIn {
    std::string playerId;
    std::string ticket;
};

// A store, a service and its Api in process, on a manual clock.
class ApiHarness {
public:
    explicit ApiHarness(const std::string& kind, ServiceConfig config = TestConfig(),
                        std::unique_ptr<SocialVerifier> verifier = nullptr)
        : db_(kind), clock_(std::make_shared<ManualClock>()) {
        StoreOptions options;
        options.titleId = config.titleId;
        store_ = OpenStore(db_.url(), options);
        service_ = std::make_unique<Service>(std::move(config), *store_, clock_, std::move(verifier));
        api_ = std::make_unique<Api>(*service_);
    }

    ApiResponse Call(const std::string& call, const nlohmann::json& body, const std::string& ticket = "",
                     const std::string& address = "127.0.0.1") {
        const std::string text = body.dump();
        return api_->Handle({.call = call,
                             .body = text,
                             .authorization = ticket,
                             .contentType = "application/json",
                             .remoteAddress = address});
    }
    // The reply's JSON, whatever its status.
    nlohmann::json Json(const std::string& call, const nlohmann::json& body, const std::string& ticket = "") {
        return nlohmann::json::parse(Call(call, body, ticket).body);
    }
    // The data of a call that must succeed.
    nlohmann::json Ok(const std::string& call, const nlohmann::json& body, const std::string& ticket = "") {
        ApiResponse r = Call(call, body, ticket);
        EXPECT_EQ(r.status, 200) << call << ": " << r.body;
        auto j = nlohmann::json::parse(r.body);
        return j.value("data", nlohmann::json::object());
    }
    // The public error name of a call that must fail.
    std::string ErrorOf(const std::string& call, const nlohmann::json& body, const std::string& ticket = "") {
        ApiResponse r = Call(call, body, ticket);
        auto j = nlohmann::json::parse(r.body);
        EXPECT_NE(r.status, 200) << call << ": " << r.body;
        EXPECT_EQ(j.value("code", 0), r.status);
        return j.value("error", "");
    }

    SignedIn Guest(const std::string& deviceId) {
        auto d = Ok("LoginWithAndroidDeviceID",
                    {{"TitleId", "DRONVIK"}, {"AndroidDeviceId", deviceId}, {"CreateAccount", true}});
        return {d.value("PlayFabId", ""), d.value("SessionTicket", "")};
    }
    void Upload(const std::string& ticket, int score, int total = 0, double run = 0, int infectious = 0) {
        auto d = Ok("ExecuteCloudScript",
                    {{"FunctionName", "UpdatePlayerStats"},
                     {"FunctionParameter",
                      {{"playerBestScore", score},
                       {"playerTotalInfectedCollected", total},
                       {"playerBestRun", run},
                       {"playerBestInfectious", infectious}}}},
                    ticket);
        EXPECT_FALSE(d.contains("Error")) << d.dump();
    }

    ManualClock& clock() { return *clock_; }
    Store& store() { return *store_; }
    Service& service() { return *service_; }
    Api& api() { return *api_; }
    const TestDatabase& db() const { return db_; }

private:
    TestDatabase db_;
    std::shared_ptr<ManualClock> clock_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Service> service_;
    std::unique_ptr<Api> api_;
};

}  // namespace dv::server::testing
