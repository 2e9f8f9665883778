#pragma once
// Api: one client request in, one reply out, with no HTTP in between, so the same path serves
// the HTTP server, the tests and the fuzzer. It checks the content type, reads the body within
// the input limits, finds the call, checks the session ticket where the call needs one, runs the
// call and writes the service's envelope:
//   {"code":200,"status":"OK","data":{...}}
//   {"code":400,"status":"BadRequest","error":"InvalidParams","errorCode":1000,"errorMessage":"...","errorDetails":{...}}
// A failing database is "ServiceUnavailable" (503); nothing a client sends yields a 500.
//
//   dv::server::Api api(service);
//   ApiResponse r = api.Handle({.call = "GetLeaderboard", .body = text, .authorization = ticket,
//                               .contentType = "application/json", .remoteAddress = "127.0.0.1"});

#include "server/api/ApiError.h"
#include "server/api/Calls.h"
#include "server/core/Histogram.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dv::server {

struct ApiRequest {
    std::string_view call = {};
    std::string_view body = {};
    std::string_view authorization = {};  // the X-Authorization header
    std::string_view contentType = {};
    std::string_view remoteAddress = {};
};

struct ApiResponse {
    int status = 200;
    std::string body;
    int64_t retryAfterSeconds = 0;  // sent as Retry-After when not 0
};

class Api {
public:
    explicit Api(Service& service);

    ApiResponse Handle(const ApiRequest& request);
    // The reply for a request turned away before it reached a call (an unknown path, a body too
    // large to read).
    static ApiResponse ErrorReply(const ApiError& error);
    // Per call: how many, how many failed, and latency percentiles measured in the server; and
    // how many calls are being answered right now.
    nlohmann::json Metrics() const;
    void ResetMetrics();

    Service& service() { return service_; }

private:
    struct CallMetrics {
        std::atomic<uint64_t> errors{0};
        Histogram latency;
    };
    struct Entry {
        const CallSpec* spec;
        std::unique_ptr<CallMetrics> metrics;
    };
    ApiResponse Run(const Entry& entry, const ApiRequest& request);

    Service& service_;
    std::unordered_map<std::string_view, Entry> calls_;
    std::atomic<int64_t> inFlight_{0};
};

}  // namespace dv::server
