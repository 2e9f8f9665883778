#pragma once
// BackendClient: the game-backend service as the game sees it: the calls of its public Client
// API that the game makes, each with a request, a result callback and an error callback. Every
// call returns at once; its callback runs later on the main thread, during the frame loop, never
// inside the call (even a call refused at once is answered at the next frame).
//
// The client keeps the session ticket of the last successful sign-in and sends it with every
// other call; a call that needs a session when there is none fails with NotAuthenticated. A
// sign-in request without a title id gets the client's own.
//
//   dv::backend::LoginWithCustomIDRequest r;
//   r.CustomId = id;
//   r.CreateAccount = true;
//   dv::BackendClient::Current().LoginWithCustomID(r,
//       [](const dv::backend::LoginResult& result) { ... },
//       [](const dv::backend::BackendError& e) { dv::Log::Error("{}", e.GenerateErrorReport()); });
//
// Implementations: HttpBackendClient (the real one: HTTP to a configured server, or to the
// game's own embedded server) and ScriptedBackendClient (tests: queued replies, recorded
// requests).

#include "platform/services/backend/BackendError.h"
#include "platform/services/backend/BackendModels.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dv {

class BackendClient {
public:
    template <class R>
    using ResultCallback = std::function<void(const R&)>;
    using ErrorCallback = std::function<void(const backend::BackendError&)>;

    explicit BackendClient(std::string titleId);
    virtual ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    // Sign-ins (no session needed).
    void LoginWithAndroidDeviceID(const backend::LoginWithAndroidDeviceIDRequest& request,
                                  ResultCallback<backend::LoginResult> onResult, ErrorCallback onError);
    void LoginWithCustomID(const backend::LoginWithCustomIDRequest& request,
                           ResultCallback<backend::LoginResult> onResult, ErrorCallback onError);
    void LoginWithEmailAddress(const backend::LoginWithEmailAddressRequest& request,
                               ResultCallback<backend::LoginResult> onResult, ErrorCallback onError);
    void LoginWithFacebook(const backend::LoginWithFacebookRequest& request,
                           ResultCallback<backend::LoginResult> onResult, ErrorCallback onError);
    // Calls of a signed-in player.
    void AddUsernamePassword(const backend::AddUsernamePasswordRequest& request,
                             ResultCallback<backend::AddUsernamePasswordResult> onResult, ErrorCallback onError);
    void LinkCustomID(const backend::LinkCustomIDRequest& request, ResultCallback<backend::LinkCustomIDResult> onResult,
                      ErrorCallback onError);
    void UnlinkAndroidDeviceID(const backend::UnlinkAndroidDeviceIDRequest& request,
                               ResultCallback<backend::UnlinkAndroidDeviceIDResult> onResult, ErrorCallback onError);
    void UpdateUserTitleDisplayName(const backend::UpdateUserTitleDisplayNameRequest& request,
                                    ResultCallback<backend::UpdateUserTitleDisplayNameResult> onResult,
                                    ErrorCallback onError);
    void UpdateAvatarUrl(const backend::UpdateAvatarUrlRequest& request,
                         ResultCallback<backend::EmptyResponse> onResult, ErrorCallback onError);
    void GetPlayerStatistics(const backend::GetPlayerStatisticsRequest& request,
                             ResultCallback<backend::GetPlayerStatisticsResult> onResult, ErrorCallback onError);
    void ExecuteCloudScript(const backend::ExecuteCloudScriptRequest& request,
                            ResultCallback<backend::ExecuteCloudScriptResult> onResult, ErrorCallback onError);
    void GetLeaderboard(const backend::GetLeaderboardRequest& request,
                        ResultCallback<backend::GetLeaderboardResult> onResult, ErrorCallback onError);
    void GetLeaderboardAroundPlayer(const backend::GetLeaderboardAroundPlayerRequest& request,
                                    ResultCallback<backend::GetLeaderboardAroundPlayerResult> onResult,
                                    ErrorCallback onError);
    void WritePlayerEvent(const backend::WriteClientPlayerEventRequest& request,
                          ResultCallback<backend::WriteEventResponse> onResult, ErrorCallback onError);
    void AndroidDevicePushNotificationRegistration(
        const backend::AndroidDevicePushNotificationRegistrationRequest& request,
        ResultCallback<backend::EmptyResponse> onResult, ErrorCallback onError);
    void GetPushMessages(const backend::GetPushMessagesRequest& request,
                         ResultCallback<backend::GetPushMessagesResult> onResult, ErrorCallback onError);

    // Drops the session (no request is sent; the callbacks of calls under way still run).
    void ForgetAllCredentials();
    bool IsClientLoggedIn() const { return !ticket_.empty(); }
    const std::string& titleId() const { return titleId_; }
    // Where the requests go, for the log.
    virtual std::string Describe() const = 0;

    // Runs the callbacks of the requests answered so far, in the order they were answered.
    // Main thread only; the current client is pumped at the start of every frame.
    void DeliverPending();
    // For code without a frame loop (tests, tools): delivers until `done` holds; false when the
    // time ran out first.
    bool DeliverUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Requests sent whose callbacks have not run yet.
    int InFlight() const { return inFlight_; }

    // The client the game uses: an HttpBackendClient on the settings from the environment unless
    // the app or a test sets another (null puts the default back on next use).
    static BackendClient& Current();
    // The current client if one has been made or set, else null: asking never starts the default
    // one (its local server, database and TLS stack), for callers with nothing to send yet.
    static BackendClient* IfStarted();
    static void SetCurrent(std::shared_ptr<BackendClient> client);

protected:
    struct Outcome {
        bool ok = false;
        nlohmann::json data;  // the reply's "data" when ok
        backend::BackendError error;
    };
    using Completion = std::function<void(Outcome)>;

    // Sends one call. The implementation hands `done` with the outcome to Complete() exactly
    // once, from any thread; the body never holds the ticket (it goes as X-Authorization).
    virtual void Send(const std::string& call, std::string body, const std::string& ticket, Completion done) = 0;
    // Queues a finished request for the next DeliverPending. Thread-safe.
    void Complete(Completion done, Outcome outcome);
    // Called at the start of every delivery, on the main thread.
    virtual void BeforeDelivery() {}

private:
    template <class Request, class Result>
    void Call(const char* call, bool needsSession, bool signIn, const Request& request, ResultCallback<Result> onResult,
              ErrorCallback onError);

    std::string titleId_;
    std::string ticket_;  // main thread only
    std::mutex readyMutex_;
    std::vector<std::pair<Completion, Outcome>> ready_;
    std::atomic<int> inFlight_{0};
};

}  // namespace dv
