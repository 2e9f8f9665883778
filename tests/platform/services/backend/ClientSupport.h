#pragma once
// For the client's tests: the project's own server on loopback (SQLite in a temporary folder),
// and a recorder of one call's outcome.

#include "platform/services/backend/BackendClient.h"
#include "server/host/Server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>

namespace dv::test {

class LocalServer {
public:
    explicit LocalServer(dv::server::ServerSettings settings = {}) {
        folder_ =
            std::filesystem::temp_directory_path() / ("dronvik-client-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        if (settings.database.empty()) settings.database = "sqlite:" + (folder_ / "b.sqlite").string();
        if (settings.service.titleId.empty()) settings.service.titleId = "DRONVIK";
        settings.service.passwords.allowBelowMinimumForTests = true;
        settings.service.passwords.memoryBytes = 8 * 1024;
        settings.service.passwords.passes = 1;
        server_ = std::make_unique<dv::server::Server>(settings);
        server_->Start();
    }
    ~LocalServer() {
        server_->Stop();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string BaseUrl() const { return server_->BaseUrl(); }
    dv::server::Server& server() { return *server_; }
    std::string folder() const { return folder_.string(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<dv::server::Server> server_;
};

// One call's answer: the result or the error, whichever came, and when.
template <class R>
struct Answer {
    std::optional<R> result;
    std::optional<dv::backend::BackendError> error;
    bool done() const { return result || error; }
    auto OnResult() {
        return [this](const R& r) { result = r; };
    }
    auto OnError() {
        return [this](const dv::backend::BackendError& e) { error = e; };
    }
};

// Waits (delivering) for the answer; fails the test when none comes in time.
template <class R>
void Await(dv::BackendClient& client, Answer<R>& a, int seconds = 20) {
    ASSERT_TRUE(client.DeliverUntil([&] { return a.done(); }, std::chrono::seconds(seconds))) << "no answer in time";
}

}  // namespace dv::test
