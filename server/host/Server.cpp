#include "server/host/Server.h"

#include "server/core/Log.h"

namespace dv::server {

Server::Server(ServerSettings settings) : settings_(std::move(settings)) {
    clock_ = settings_.clock ? settings_.clock : std::make_shared<SystemClock>();
    settings_.store.titleId = settings_.service.titleId;
    // PostgreSQL answers over a socket, so every request thread may wait on a connection of its
    // own. SQLite reads run on this process's CPUs and each connection keeps a page cache of its
    // own (16 MB): eight are plenty, and a read waits briefly for one.
    const bool postgres = settings_.database.starts_with("postgres");
    const int wanted = postgres ? settings_.http.threads + 1 : 8;
    if (settings_.store.connections < wanted) settings_.store.connections = wanted;
    store_ = OpenStore(settings_.database, settings_.store);
    std::unique_ptr<SocialVerifier> verifier;
    if (settings_.social) verifier = MakeGraphTokenVerifier(*settings_.social);
    service_ = std::make_unique<Service>(settings_.service, *store_, clock_, std::move(verifier));
    store_->SetChangeListener([svc = service_.get()](const StoreChange& change) { svc->boards.OnStoreChange(change); });
    api_ = std::make_unique<Api>(*service_);
    http_ = std::make_unique<HttpServer>(*api_, settings_.http);
    log::Info("title {} on {}{}", settings_.service.titleId, store_->Describe(),
              settings_.social ? "" : "; social sign-in is off (no token verifier configured)");
}

Server::~Server() { Stop(); }

int Server::Start() {
    const int port = http_->Start();
    maintenance_ = std::thread([this] {
        for (const std::string& name : settings_.service.warmBoards) {
            try {
                (void)service_->boards.Size(name);
            } catch (const std::exception& e) {
                log::Warning("leaderboard {} not loaded yet: {}", name, e.what());
            }
        }
        Maintain();
    });
    return port;
}

void Server::Stop() {
    if (http_) http_->Stop();
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    if (maintenance_.joinable()) maintenance_.join();
    store_->SetChangeListener(nullptr);
}

void Server::Maintain() {
    std::unique_lock lock(stopMutex_);
    while (!stopSignal_.wait_for(lock, settings_.maintenanceEvery, [this] { return stopping_; })) {
        lock.unlock();
        try {
            const int64_t now = clock_->NowMicros();
            const int64_t sessions = store_->PruneSessions(now);
            const int64_t retention =
                std::chrono::duration_cast<std::chrono::microseconds>(settings_.eventRetention).count();
            const int64_t events = store_->PruneEvents(now - retention);
            if (sessions || events)
                log::Info("maintenance: removed {} expired sessions and {} old events", sessions, events);
        } catch (const std::exception& e) {
            log::Warning("maintenance failed: {}", e.what());
        }
        lock.lock();
    }
}

}  // namespace dv::server
