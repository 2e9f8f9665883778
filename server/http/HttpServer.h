#pragma once
// HttpServer: the service on HTTP (cpp-httplib): POST /Client/<Call> goes to the Api, GET
// /health answers whether the database does, GET /metrics (loopback callers only) shows per-call
// counts and latency percentiles. Every other path, and every request the HTTP layer refuses
// itself (a body over the limit, a malformed request), gets the service's error envelope.
//
// TLS comes from a certificate and key file; without them the server listens on loopback only.
// Stop() stops accepting, lets the requests in flight finish and returns when they have.

#include "server/api/Api.h"

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace dv::server {

struct HttpSettings {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::string tlsCertFile;
    std::string tlsKeyFile;
    // Each serves one connection at a time, and an idle kept-alive connection holds its thread
    // for keepAliveSeconds: enough threads for the clients connected at once.
    int threads = 32;
    int keepAliveSeconds = 2;
    bool accessLog = false;
};

class HttpServer {
public:
    // Throws std::runtime_error for settings that cannot be served (plain HTTP on a public
    // address, an unreadable certificate, an address in use).
    HttpServer(Api& api, HttpSettings settings);
    ~HttpServer();

    // Binds and serves on a thread of its own; returns the port.
    int Start();
    void Stop();
    int port() const { return port_; }
    bool tls() const { return !settings_.tlsCertFile.empty(); }
    // "http://127.0.0.1:PORT" (https when TLS is on).
    std::string BaseUrl() const;

private:
    void Routes();

    Api& api_;
    HttpSettings settings_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace dv::server
