#include "platform/services/backend/EmbeddedBackend.h"

#include "platform/engine/Log.h"
#include "server/core/Log.h"
#include "server/host/Server.h"

#include <fmt/format.h>

namespace dv {

struct EmbeddedBackend::LogQueue {
    std::mutex mutex;
    std::vector<std::pair<server::LogLevel, std::string>> lines;
};

EmbeddedBackend::EmbeddedBackend(const std::string& dataDir, const std::string& titleId)
    : log_(std::make_shared<LogQueue>()) {
    server::log::SetSink([queue = log_](server::LogLevel level, std::string_view text) {
        std::lock_guard lock(queue->mutex);
        if (queue->lines.size() < 1000) queue->lines.emplace_back(level, "backend: " + std::string(text));
    });
    server::ServerSettings s;
    s.database = "sqlite:" + dataDir + "/" + DATABASE_FILE;
    s.service.titleId = titleId;
    s.http.host = "127.0.0.1";
    s.http.port = 0;
    s.http.threads = 4;
    try {
        server_ = std::make_unique<server::Server>(s);
        server_->Start();
    } catch (const std::exception& e) {
        server::log::SetSink(nullptr);
        throw std::runtime_error(fmt::format("the game's own server could not start: {}", e.what()));
    }
}

EmbeddedBackend::~EmbeddedBackend() {
    if (server_) server_->Stop();
    server_.reset();
    server::log::SetSink(nullptr);
    FlushLog();
}

std::string EmbeddedBackend::BaseUrl() const { return server_->BaseUrl(); }

void EmbeddedBackend::FlushLog() {
    std::vector<std::pair<server::LogLevel, std::string>> lines;
    {
        std::lock_guard lock(log_->mutex);
        lines.swap(log_->lines);
    }
    for (const auto& [level, text] : lines) {
        switch (level) {
            case server::LogLevel::Info: Log::Info(text); break;
            case server::LogLevel::Warning: Log::Warning(text); break;
            case server::LogLevel::Error: Log::Error(text); break;
        }
    }
}

}  // namespace dv
