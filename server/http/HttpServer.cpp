#include "server/http/HttpServer.h"

#include "server/auth/SocialVerifier.h"
#include "server/core/Log.h"

#include <httplib.h>

#include <fmt/format.h>

#include <chrono>
#include <stdexcept>

namespace dv::server {

namespace {
void Write(httplib::Response& res, const ApiResponse& r) {
    res.status = r.status;
    if (r.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(r.retryAfterSeconds));
    res.set_content(r.body, "application/json; charset=utf-8");
}

std::string_view Bare(std::string_view host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}
}  // namespace

HttpServer::HttpServer(Api& api, HttpSettings settings) : api_(api), settings_(std::move(settings)) {
    const bool wantTls = !settings_.tlsCertFile.empty() || !settings_.tlsKeyFile.empty();
    if (wantTls) {
        if (settings_.tlsCertFile.empty() || settings_.tlsKeyFile.empty())
            throw std::runtime_error("TLS needs both a certificate file and a key file");
        auto tlsServer =
            std::make_unique<httplib::SSLServer>(settings_.tlsCertFile.c_str(), settings_.tlsKeyFile.c_str());
        if (!tlsServer->is_valid())
            throw std::runtime_error(fmt::format("the TLS certificate {} or key {} cannot be used",
                                                 settings_.tlsCertFile, settings_.tlsKeyFile));
        server_ = std::move(tlsServer);
    } else {
        if (!IsLoopbackHost(Bare(settings_.host)))
            throw std::runtime_error(
                fmt::format("plain HTTP is only served on loopback; give --tls-cert and --tls-key to listen on {}",
                            settings_.host));
        server_ = std::make_unique<httplib::Server>();
    }
    const int threads = std::max(1, settings_.threads);
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server_->set_payload_max_length(api_.service().config.limits.maxBodyBytes);
    server_->set_keep_alive_max_count(100000);
    server_->set_keep_alive_timeout(settings_.keepAliveSeconds);
    server_->set_read_timeout(10, 0);
    server_->set_write_timeout(10, 0);
    server_->set_tcp_nodelay(true);
    Routes();
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Routes() {
    server_->Post(R"(/Client/([A-Za-z0-9]{1,64}))", [this](const httplib::Request& req, httplib::Response& res) {
        const auto started = std::chrono::steady_clock::now();
        ApiRequest r;
        const std::string& call = req.matches[1].str();
        r.call = call;
        r.body = req.body;
        const std::string authorization = req.get_header_value("X-Authorization");
        const std::string contentType = req.get_header_value("Content-Type");
        r.authorization = authorization;
        r.contentType = contentType;
        r.remoteAddress = req.remote_addr;
        ApiResponse out = api_.Handle(r);
        Write(res, out);
        if (settings_.accessLog) {
            const auto micros =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
            log::Info("{} {} -> {} in {} us", req.remote_addr, call, out.status, micros.count());
        }
    });
    server_->Get("/health", [this](const httplib::Request&, httplib::Response& res) {
        try {
            (void)api_.service().store.GetPlayer(0);
            res.set_content(R"({"status":"ok"})", "application/json");
        } catch (const std::exception& e) {
            log::Error("health: the database failed: {}", e.what());
            Write(res, Api::ErrorReply(ApiError::Unavailable()));
        }
    });
    server_->Get("/metrics", [this](const httplib::Request& req, httplib::Response& res) {
        if (!IsLoopbackHost(req.remote_addr)) {
            ApiError e = ApiError::Make(ErrorCode::InvalidRequest, "Metrics are only shown to loopback callers");
            e.httpCode = 403;
            Write(res, Api::ErrorReply(e));
            return;
        }
        res.set_content(api_.Metrics().dump(), "application/json");
        if (req.has_param("reset")) api_.ResetMetrics();  // a measurement starts here
    });
    // Requests refused by the HTTP layer, and paths nobody serves, get the service's envelope.
    server_->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&,
                                                                       httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        ApiError e = ApiError::Make(ErrorCode::InvalidRequest, res.status == 413   ? "The request body is too large"
                                                               : res.status == 404 ? "Nothing is served at this path"
                                                                                   : "The request was refused");
        e.httpCode = res.status;
        Write(res, Api::ErrorReply(e));
        return httplib::Server::HandlerResponse::Handled;
    }));
    server_->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            log::Error("{} {}: {}", req.method, req.path, e.what());
        } catch (...) {
            log::Error("{} {}: an unknown failure", req.method, req.path);
        }
        Write(res, Api::ErrorReply(ApiError::Make(ErrorCode::UnknownError, "The server could not complete the call")));
    });
}

int HttpServer::Start() {
    const std::string host(Bare(settings_.host));
    if (settings_.port == 0) {
        port_ = server_->bind_to_any_port(host);
    } else {
        port_ = server_->bind_to_port(host, settings_.port) ? settings_.port : -1;
    }
    if (port_ <= 0) throw std::runtime_error(fmt::format("cannot listen on {}:{}", settings_.host, settings_.port));
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    log::Info("serving {} on {}", tls() ? "HTTPS" : "HTTP", BaseUrl());
    return port_;
}

void HttpServer::Stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

std::string HttpServer::BaseUrl() const {
    const std::string_view host = settings_.host;
    const bool v6 = host.find(':') != std::string_view::npos && host.front() != '[';
    return fmt::format("{}://{}{}{}:{}", tls() ? "https" : "http", v6 ? "[" : "", host, v6 ? "]" : "", port_);
}

}  // namespace dv::server
