#pragma once
// ScriptedBackendClient: the backend client double for the game's tests. Every request is
// recorded (call, body, whether it carried the session ticket); each takes the next reply queued
// for its call, and the reply reaches the callbacks at the next delivery, as a real service's
// would. A request with nothing queued fails with a ServiceUnavailable error that names it.
// Holding keeps the replies back until Release(), for "a request still on its way".
//
//   auto backend = std::make_shared<dv::ScriptedBackendClient>();
//   dv::BackendClient::SetCurrent(backend);
//   backend->QueueResult("LoginWithAndroidDeviceID", dv::backend::LoginResult{.PlayFabId = "A1", .SessionTicket =
//   "t"}); backend->QueueError("GetLeaderboard", dv::backend::BackendError::Make(dv::backend::ErrorCode::InvalidParams,
//   "bad"));
//   ... run frames ...
//   EXPECT_EQ(backend->Requests("ExecuteCloudScript").at(0).body["FunctionName"], "UpdatePlayerStats");

#include "platform/services/backend/BackendClient.h"
#include "platform/services/backend/BackendJson.h"

#include <deque>
#include <map>

namespace dv {

class ScriptedBackendClient : public BackendClient {
public:
    struct Request {
        std::string call;
        nlohmann::json body;
        bool withTicket = false;
    };

    explicit ScriptedBackendClient(std::string titleId = "DRONVIK") : BackendClient(std::move(titleId)) {}

    void QueueData(const std::string& call, nlohmann::json data);
    template <class Result>
    void QueueResult(const std::string& call, const Result& result) {
        QueueData(call, backend::ToJson(result));
    }
    void QueueError(const std::string& call, backend::BackendError error);

    const std::vector<Request>& AllRequests() const { return requests_; }
    std::vector<Request> Requests(const std::string& call) const;

    void Hold(bool hold) { hold_ = hold; }
    // Lets the held replies through to the next delivery.
    void Release();

    std::string Describe() const override { return "scripted backend"; }

protected:
    void Send(const std::string& call, std::string body, const std::string& ticket, Completion done) override;

private:
    std::vector<Request> requests_;
    std::map<std::string, std::deque<Outcome>> replies_;
    bool hold_ = false;
    std::vector<std::pair<Completion, Outcome>> held_;
};

}  // namespace dv
