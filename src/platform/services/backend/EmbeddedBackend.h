#pragma once
// EmbeddedBackend: the game's own backend server, run in-process on a free loopback port with
// its SQLite file in the data folder: the offline default, so sign-in, statistics and the
// leaderboard work on a fresh machine with no account and no network. The server's log lines
// reach the game's log on the main thread (FlushLog), as the server's threads may not write it.
//
//   dv::EmbeddedBackend local(dataDir, "DRONVIK");
//   settings.baseUrl = local.BaseUrl();   // "http://127.0.0.1:PORT"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dv::server {
class Server;
}

namespace dv {

class EmbeddedBackend {
public:
    static constexpr char DATABASE_FILE[] = "backend.sqlite";

    // Throws std::runtime_error (a readable reason) when the server cannot start.
    EmbeddedBackend(const std::string& dataDir, const std::string& titleId);
    ~EmbeddedBackend();

    std::string BaseUrl() const;
    // Writes the server's queued log lines to the game's log. Main thread only.
    void FlushLog();

private:
    struct LogQueue;
    std::shared_ptr<LogQueue> log_;
    std::unique_ptr<server::Server> server_;
};

}  // namespace dv
