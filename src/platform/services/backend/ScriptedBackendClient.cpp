#include "platform/services/backend/ScriptedBackendClient.h"

#include <fmt/format.h>

namespace dv {

void ScriptedBackendClient::QueueData(const std::string& call, nlohmann::json data) {
    replies_[call].push_back({true, std::move(data), {}});
}

void ScriptedBackendClient::QueueError(const std::string& call, backend::BackendError error) {
    replies_[call].push_back({false, {}, std::move(error)});
}

std::vector<ScriptedBackendClient::Request> ScriptedBackendClient::Requests(const std::string& call) const {
    std::vector<Request> out;
    for (const Request& r : requests_)
        if (r.call == call) out.push_back(r);
    return out;
}

void ScriptedBackendClient::Send(const std::string& call, std::string body, const std::string& ticket,
                                 Completion done) {
    requests_.push_back({call, nlohmann::json::parse(body), !ticket.empty()});
    Outcome outcome;
    auto& queue = replies_[call];
    if (queue.empty()) {
        outcome.error = backend::BackendError::Make(backend::ErrorCode::ServiceUnavailable,
                                                    fmt::format("no scripted reply for {}", call));
    } else {
        outcome = std::move(queue.front());
        queue.pop_front();
    }
    if (hold_)
        held_.emplace_back(std::move(done), std::move(outcome));
    else
        Complete(std::move(done), std::move(outcome));
}

void ScriptedBackendClient::Release() {
    for (auto& [done, outcome] : held_) Complete(std::move(done), std::move(outcome));
    held_.clear();
}

}  // namespace dv
