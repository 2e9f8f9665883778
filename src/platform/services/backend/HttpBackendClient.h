#pragma once
// HttpBackendClient: the backend client on HTTP (libcurl), on a worker thread of its own that
// runs every request at once on reused connections. POST {base}/Client/<Call>, the session
// ticket as X-Authorization, connect and total timeouts from the settings, certificates checked
// for anything but loopback (plain HTTP is refused off this machine, and redirects are not
// followed). A request that gets no usable answer fails with a readable report (ServiceUnavailable
// with the transport's reason, or UnknownError for a reply that is not the service's).
//
// With no address in the settings it starts the game's own server (EmbeddedBackend) and talks to
// that.

#include "platform/services/backend/BackendClient.h"
#include "platform/services/backend/BackendSettings.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <thread>

namespace dv {

class EmbeddedBackend;

class HttpBackendClient : public BackendClient {
public:
    explicit HttpBackendClient(BackendSettings settings);
    // Stops the worker; requests still under way are dropped without their callbacks.
    ~HttpBackendClient() override;

    std::string Describe() const override;
    const std::string& baseUrl() const { return baseUrl_; }

protected:
    void Send(const std::string& call, std::string body, const std::string& ticket, Completion done) override;
    void BeforeDelivery() override;

private:
    struct Job;
    struct Transfer;
    void Run();
    Outcome Finish(Transfer& t, int curlCode);
    static size_t Collect(char* data, size_t size, size_t count, void* transfer);

    BackendSettings settings_;
    std::unique_ptr<EmbeddedBackend> embedded_;
    std::string baseUrl_;
    std::string unusable_;  // why no request can be sent (a bad address, a server that did not start)

    std::mutex jobsMutex_;
    std::deque<std::unique_ptr<Job>> jobs_;
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*
    std::thread worker_;
};

}  // namespace dv
