#include "platform/services/backend/BackendClient.h"

#include "platform/engine/Engine.h"
#include "platform/services/backend/BackendJson.h"
#include "platform/services/backend/BackendSettings.h"
#include "platform/services/backend/HttpBackendClient.h"

#include <fmt/format.h>

#include <thread>

namespace dv {

using namespace backend;

BackendClient::BackendClient(std::string titleId) : titleId_(std::move(titleId)) {}

BackendClient::~BackendClient() = default;

template <class Request, class Result>
void BackendClient::Call(const char* call, bool needsSession, bool signIn, const Request& request,
                         ResultCallback<Result> onResult, ErrorCallback onError) {
    nlohmann::json body = ToJson(request);
    if (signIn && body.value("TitleId", std::string()).empty()) body["TitleId"] = titleId_;
    std::string endpoint = fmt::format("/Client/{}", call);
    Completion done = [this, signIn, endpoint, onResult = std::move(onResult),
                       onError = std::move(onError)](Outcome outcome) {
        if (outcome.ok) {
            try {
                Result result = FromJson<Result>(outcome.data);
                if constexpr (std::is_same_v<Result, LoginResult>) {
                    if (signIn && !result.SessionTicket.empty()) ticket_ = result.SessionTicket;
                }
                if (onResult) onResult(result);
                return;
            } catch (const JsonShapeError& e) {
                outcome.error = BackendError::Make(ErrorCode::UnknownError,
                                                   fmt::format("the server's reply could not be read: {}", e.what()));
            }
        }
        outcome.error.ApiEndpoint = endpoint;
        if (onError) onError(outcome.error);
    };
    ++inFlight_;
    if (needsSession && ticket_.empty()) {
        Complete(std::move(done),
                 {false, {}, BackendError::Make(ErrorCode::NotAuthenticated, "Must be signed in to call this method")});
        return;
    }
    Send(call, body.dump(), needsSession ? ticket_ : std::string(), std::move(done));
}

void BackendClient::Complete(Completion done, Outcome outcome) {
    std::lock_guard lock(readyMutex_);
    ready_.emplace_back(std::move(done), std::move(outcome));
}

void BackendClient::DeliverPending() {
    BeforeDelivery();
    std::vector<std::pair<Completion, Outcome>> batch;
    {
        std::lock_guard lock(readyMutex_);
        batch.swap(ready_);
    }
    // Callbacks may send new calls: those are answered at a later delivery, never in this one.
    for (auto& [done, outcome] : batch) {
        --inFlight_;
        done(std::move(outcome));
    }
}

bool BackendClient::DeliverUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        DeliverPending();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void BackendClient::ForgetAllCredentials() { ticket_.clear(); }

#define DV_CALL(Name, Request, Result, needsSession, signIn)                                                   \
    void BackendClient::Name(const Request& request, ResultCallback<Result> onResult, ErrorCallback onError) { \
        Call<Request, Result>(#Name, needsSession, signIn, request, std::move(onResult), std::move(onError));  \
    }
DV_CALL(LoginWithAndroidDeviceID, LoginWithAndroidDeviceIDRequest, LoginResult, false, true)
DV_CALL(LoginWithCustomID, LoginWithCustomIDRequest, LoginResult, false, true)
DV_CALL(LoginWithEmailAddress, LoginWithEmailAddressRequest, LoginResult, false, true)
DV_CALL(LoginWithFacebook, LoginWithFacebookRequest, LoginResult, false, true)
DV_CALL(AddUsernamePassword, AddUsernamePasswordRequest, AddUsernamePasswordResult, true, false)
DV_CALL(LinkCustomID, LinkCustomIDRequest, LinkCustomIDResult, true, false)
DV_CALL(UnlinkAndroidDeviceID, UnlinkAndroidDeviceIDRequest, UnlinkAndroidDeviceIDResult, true, false)
DV_CALL(UpdateUserTitleDisplayName, UpdateUserTitleDisplayNameRequest, UpdateUserTitleDisplayNameResult, true, false)
DV_CALL(UpdateAvatarUrl, UpdateAvatarUrlRequest, EmptyResponse, true, false)
DV_CALL(GetPlayerStatistics, GetPlayerStatisticsRequest, GetPlayerStatisticsResult, true, false)
DV_CALL(ExecuteCloudScript, ExecuteCloudScriptRequest, ExecuteCloudScriptResult, true, false)
DV_CALL(GetLeaderboard, GetLeaderboardRequest, GetLeaderboardResult, true, false)
DV_CALL(GetLeaderboardAroundPlayer, GetLeaderboardAroundPlayerRequest, GetLeaderboardAroundPlayerResult, true, false)
DV_CALL(WritePlayerEvent, WriteClientPlayerEventRequest, WriteEventResponse, true, false)
DV_CALL(AndroidDevicePushNotificationRegistration, AndroidDevicePushNotificationRegistrationRequest, EmptyResponse,
        true, false)
DV_CALL(GetPushMessages, GetPushMessagesRequest, GetPushMessagesResult, true, false)
#undef DV_CALL

namespace {
std::shared_ptr<BackendClient>& Slot() {
    static std::shared_ptr<BackendClient> slot;
    return slot;
}

// Answers reach their callbacks at the start of a frame of the running engine; each new engine
// gets its own hook.
void HookFrameLoop() {
    static uint64_t hookedEngine = 0;
    Engine::HookEachEngineOnce(hookedEngine, [] {
        if (const std::shared_ptr<BackendClient> client = Slot()) client->DeliverPending();
    });
}
}  // namespace

BackendClient& BackendClient::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<HttpBackendClient>(BackendSettings::FromEnvironment());
    HookFrameLoop();
    return *slot;
}

BackendClient* BackendClient::IfStarted() {
    if (!Slot()) return nullptr;
    HookFrameLoop();
    return Slot().get();
}

void BackendClient::SetCurrent(std::shared_ptr<BackendClient> client) {
    Slot() = std::move(client);
    HookFrameLoop();
}

}  // namespace dv
