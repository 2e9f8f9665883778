// Fuzzes the backend's request path: the body reader, every call's field checks and the calls
// themselves, on a SQLite store in memory-backed storage. The first byte picks the call, the second whether a valid
// session ticket goes with it; the rest is the body. Beyond "no crash, no sanitizer report, no
// hang", every reply must be the service's envelope and never a 500.

#include "server/api/Api.h"
#include "server/core/Log.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace dv::server;

constexpr const char* CALLS[] = {"LoginWithAndroidDeviceID",
                                 "LoginWithCustomID",
                                 "LoginWithEmailAddress",
                                 "LoginWithFacebook",
                                 "AddUsernamePassword",
                                 "LinkCustomID",
                                 "UnlinkAndroidDeviceID",
                                 "UpdateUserTitleDisplayName",
                                 "UpdateAvatarUrl",
                                 "GetPlayerStatistics",
                                 "ExecuteCloudScript",
                                 "GetLeaderboard",
                                 "GetLeaderboardAroundPlayer",
                                 "WritePlayerEvent"};

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

struct World {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<Store> store;
    std::unique_ptr<Service> service;
    std::unique_ptr<Api> api;
    std::string ticket;
    std::string file;

    ~World() {
        api.reset();
        service.reset();
        store.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
    }

    World() {
        log::SetQuiet(true);
        log::SetSink([](LogLevel, std::string_view) {});
        ServiceConfig config;
        config.titleId = "DRONVIK";
        config.signInLimitEnabled = false;
        config.passwords.allowBelowMinimumForTests = true;  // the fuzzer is here for the parsing
        config.passwords.passes = 1;
        config.passwords.memoryBytes = 8 * 1024;
        StoreOptions options;
        options.titleId = "DRONVIK";
        // A file in memory-backed /dev/shm where there is one: the store's writer and readers are
        // separate connections, so ":memory:" (a database per connection) would not do.
        const std::filesystem::path dir = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                              : std::filesystem::temp_directory_path();
        file = (dir / ("dronvik-fuzz-" + std::to_string(getpid()) + ".sqlite")).string();
        store = OpenStore("sqlite:" + file, options);
        service = std::make_unique<Service>(config, *store, clock, nullptr);
        api = std::make_unique<Api>(*service);
        const auto r = api->Handle({.call = "LoginWithCustomID",
                                    .body = R"({"TitleId":"DRONVIK","CustomId":"fuzz","CreateAccount":true})",
                                    .contentType = "application/json",
                                    .remoteAddress = "127.0.0.1"});
        ticket = nlohmann::json::parse(r.body)["data"]["SessionTicket"];
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 2) return 0;
    const char* call = CALLS[data[0] % std::size(CALLS)];
    const std::string_view ticket = (data[1] & 1) ? std::string_view(world.ticket) : std::string_view();
    const std::string_view body(reinterpret_cast<const char*>(data + 2), size - 2);
    const ApiResponse r = world.api->Handle({.call = call,
                                             .body = body,
                                             .authorization = ticket,
                                             .contentType = "application/json",
                                             .remoteAddress = "::1"});
    Require(r.status != 500);
    const auto envelope = nlohmann::json::parse(r.body, nullptr, false);
    Require(envelope.is_object() && envelope.contains("code") && envelope["code"] == r.status);
    if (r.status == 200)
        Require(envelope.contains("data"));
    else
        Require(envelope.contains("error") && envelope.contains("errorCode") && envelope.contains("errorMessage"));
    world.clock->Advance(std::chrono::seconds(1));
    return 0;
}
