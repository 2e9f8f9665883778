#pragma once
// Server: the whole service assembled from its settings: the store, the service with its
// limits and social token check, the HTTP server, and a maintenance thread that clears expired
// sessions and old events. The executable runs one; the game runs one in-process on loopback
// as its offline default; the tests run many.
//
//   dv::server::ServerSettings s;
//   s.database = "sqlite:" + dataDir + "/backend.sqlite";
//   s.service.titleId = "DRONVIK";
//   dv::server::Server server(s);
//   server.Start();                 // server.BaseUrl() == "http://127.0.0.1:PORT"
//   ...
//   server.Stop();                  // requests in flight finish; the database closes

#include "server/api/Api.h"
#include "server/auth/SocialVerifier.h"
#include "server/http/HttpServer.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace dv::server {

struct ServerSettings {
    std::string database;  // "sqlite:PATH" or "postgresql://..."
    StoreOptions store;    // its titleId is taken from the service settings
    ServiceConfig service;
    HttpSettings http;
    std::optional<GraphVerifierSettings> social;  // none: social sign-ins are refused
    std::shared_ptr<const Clock> clock;           // null: the system clock
    std::chrono::hours eventRetention{24 * 90};
    std::chrono::minutes maintenanceEvery{10};
};

class Server {
public:
    // Opens the database; throws StoreError or std::runtime_error when the settings cannot work.
    explicit Server(ServerSettings settings);
    ~Server();

    int Start();
    void Stop();
    std::string BaseUrl() const { return http_->BaseUrl(); }
    int port() const { return http_->port(); }
    Api& api() { return *api_; }
    Store& store() { return *store_; }
    Service& service() { return *service_; }

private:
    void Maintain();

    ServerSettings settings_;
    std::shared_ptr<const Clock> clock_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Service> service_;
    std::unique_ptr<Api> api_;
    std::unique_ptr<HttpServer> http_;
    std::thread maintenance_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
};

}  // namespace dv::server
