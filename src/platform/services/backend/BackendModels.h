#pragma once
// The backend's request and result types, as the service's public Client API names them: the
// calls the game makes and the parts of their replies it reads. Members keep the wire's names
// (PascalCase), so a reader can hold a request against the API reference field by field.
//
// Strings a request must carry are always sent (even empty); other strings go only when not
// empty; std::optional members go only when set.
//
//   dv::backend::LoginWithCustomIDRequest request;
//   request.CustomId = rememberMeId;
//   request.CreateAccount = true;

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dv::backend {

using StringMap = std::map<std::string, std::string>;

struct PlayerProfileViewConstraints {
    bool ShowAvatarUrl = false;
    bool ShowBannedUntil = false;
    bool ShowCampaignAttributions = false;
    bool ShowContactEmailAddresses = false;
    bool ShowCreated = false;
    bool ShowDisplayName = false;
    bool ShowExperimentVariants = false;
    bool ShowLastLogin = false;
    bool ShowLinkedAccounts = false;
    bool ShowLocations = false;
    bool ShowMemberships = false;
    bool ShowOrigination = false;
    bool ShowPushNotificationRegistrations = false;
    bool ShowStatistics = false;
    bool ShowTags = false;
    bool ShowTotalValueToDateInUsd = false;
    bool ShowValuesToDate = false;
};

// What a sign-in should bring back besides the session.
struct GetPlayerCombinedInfoRequestParams {
    bool GetCharacterInventories = false;
    bool GetCharacterList = false;
    bool GetPlayerProfile = false;
    bool GetPlayerStatistics = false;
    bool GetTitleData = false;
    bool GetUserAccountInfo = false;
    bool GetUserData = false;
    bool GetUserInventory = false;
    bool GetUserReadOnlyData = false;
    bool GetUserVirtualCurrency = false;
    std::vector<std::string> PlayerStatisticNames = {};
    std::optional<PlayerProfileViewConstraints> ProfileConstraints = {};
    std::vector<std::string> TitleDataKeys = {};
    std::vector<std::string> UserDataKeys = {};
    std::vector<std::string> UserReadOnlyDataKeys = {};
};

struct StatisticValue {
    std::string StatisticName = {};
    int32_t Value = 0;
    uint32_t Version = 0;
};

struct StatisticModel {
    std::string Name = {};
    int32_t Value = 0;
    int32_t Version = 0;
};

struct PlayerProfileModel {
    std::string PlayerId = {};
    std::string TitleId = {};
    std::string DisplayName = {};
    std::string AvatarUrl = {};
    std::string Created = {};
    std::string LastLogin = {};
    std::string Origination = {};
    std::vector<StatisticModel> Statistics = {};
};

struct UserTitleInfo {
    std::string DisplayName = {};
    std::string AvatarUrl = {};
    std::string Created = {};
    std::string FirstLogin = {};
    std::string LastLogin = {};
    std::string Origination = {};
    std::optional<bool> isBanned = {};
};
struct UserPrivateAccountInfo {
    std::string Email = {};
};
struct UserCustomIdInfo {
    std::string CustomId = {};
};
struct UserAndroidDeviceInfo {
    std::string AndroidDeviceId = {};
};
struct UserFacebookInfo {
    std::string FacebookId = {};
    std::string FullName = {};
};

struct UserAccountInfo {
    std::string PlayFabId = {};
    std::string Created = {};
    std::string Username = {};
    std::optional<UserTitleInfo> TitleInfo = {};
    std::optional<UserPrivateAccountInfo> PrivateInfo = {};
    std::optional<UserCustomIdInfo> CustomIdInfo = {};
    std::optional<UserAndroidDeviceInfo> AndroidDeviceInfo = {};
    std::optional<UserFacebookInfo> FacebookInfo = {};
};

struct GetPlayerCombinedInfoResultPayload {
    std::optional<UserAccountInfo> AccountInfo = {};
    std::optional<PlayerProfileModel> PlayerProfile = {};
    std::vector<StatisticValue> PlayerStatistics = {};
    uint32_t UserDataVersion = 0;
    uint32_t UserReadOnlyDataVersion = 0;
};

struct UserSettings {
    bool GatherDeviceInfo = false;
    bool GatherFocusInfo = false;
    bool NeedsAttribution = false;
};

// --- sign-ins ---

struct LoginWithAndroidDeviceIDRequest {
    std::string TitleId = {};  // empty: the client's title id
    std::string AndroidDeviceId = {};
    std::string AndroidDevice = {};
    std::string OS = {};
    std::optional<bool> CreateAccount = {};
    std::optional<GetPlayerCombinedInfoRequestParams> InfoRequestParameters = {};
    StringMap CustomTags = {};
};

struct LoginWithCustomIDRequest {
    std::string TitleId = {};
    std::string CustomId = {};
    std::optional<bool> CreateAccount = {};
    std::optional<GetPlayerCombinedInfoRequestParams> InfoRequestParameters = {};
    StringMap CustomTags = {};
};

struct LoginWithEmailAddressRequest {
    std::string TitleId = {};
    std::string Email = {};
    std::string Password = {};
    std::optional<GetPlayerCombinedInfoRequestParams> InfoRequestParameters = {};
    StringMap CustomTags = {};
};

struct LoginWithFacebookRequest {
    std::string TitleId = {};
    std::string AccessToken = {};
    std::string AuthenticationToken = {};
    std::optional<bool> CreateAccount = {};
    std::optional<GetPlayerCombinedInfoRequestParams> InfoRequestParameters = {};
    StringMap CustomTags = {};
};

struct LoginResult {
    std::string PlayFabId = {};
    std::string SessionTicket = {};
    bool NewlyCreated = false;
    std::string LastLoginTime = {};
    std::optional<UserSettings> SettingsForUser = {};
    std::optional<GetPlayerCombinedInfoResultPayload> InfoResultPayload = {};
};

// --- account ---

struct AddUsernamePasswordRequest {
    std::string Username = {};
    std::string Email = {};
    std::string Password = {};
    StringMap CustomTags = {};
};
struct AddUsernamePasswordResult {
    std::string Username = {};
};

struct LinkCustomIDRequest {
    std::string CustomId = {};
    std::optional<bool> ForceLink = {};
    StringMap CustomTags = {};
};
struct LinkCustomIDResult {};

struct UnlinkAndroidDeviceIDRequest {
    std::string AndroidDeviceId = {};  // empty: the one signed in with last
    StringMap CustomTags = {};
};
struct UnlinkAndroidDeviceIDResult {};

struct UpdateUserTitleDisplayNameRequest {
    std::string DisplayName = {};
    StringMap CustomTags = {};
};
struct UpdateUserTitleDisplayNameResult {
    std::string DisplayName = {};
};

struct UpdateAvatarUrlRequest {
    std::string ImageUrl = {};
};
struct EmptyResponse {};

// --- statistics and server functions ---

struct StatisticNameVersion {
    std::string StatisticName = {};
    uint32_t Version = 0;
};

struct GetPlayerStatisticsRequest {
    std::vector<std::string> StatisticNames = {};
    std::vector<StatisticNameVersion> StatisticNameVersions = {};
    StringMap CustomTags = {};
};
struct GetPlayerStatisticsResult {
    std::vector<StatisticValue> Statistics = {};
};

struct ExecuteCloudScriptRequest {
    std::string FunctionName = {};
    nlohmann::json FunctionParameter = {};  // any JSON; null: none
    std::optional<bool> GeneratePlayStreamEvent = {};
    std::string RevisionSelection = {};  // "Live", "Latest" or "Specific"; empty: the service's default
    std::optional<int32_t> SpecificRevision = {};
    StringMap CustomTags = {};
};

struct ScriptExecutionError {
    std::string Error = {};
    std::string Message = {};
    std::string StackTrace = {};
};

struct LogStatement {
    std::string Level = {};
    std::string Message = {};
    nlohmann::json Data = {};
};

struct ExecuteCloudScriptResult {
    std::string FunctionName = {};
    int32_t Revision = 0;
    nlohmann::json FunctionResult = {};
    std::optional<bool> FunctionResultTooLarge = {};
    std::optional<ScriptExecutionError> Error = {};
    std::vector<LogStatement> Logs = {};
    std::optional<bool> LogsTooLarge = {};
    double ExecutionTimeSeconds = 0;
    double ProcessorTimeSeconds = 0;
    uint32_t MemoryConsumedBytes = 0;
    int32_t APIRequestsIssued = 0;
    int32_t HttpRequestsIssued = 0;
};

// --- leaderboards ---

struct GetLeaderboardRequest {
    std::string StatisticName = {};
    int32_t StartPosition = 0;
    std::optional<int32_t> MaxResultsCount = {};
    std::optional<PlayerProfileViewConstraints> ProfileConstraints = {};
    std::optional<bool> UseSpecificVersion = {};
    std::optional<int32_t> Version = {};
    StringMap CustomTags = {};
};

struct GetLeaderboardAroundPlayerRequest {
    std::string StatisticName = {};
    std::string PlayFabId = {};  // empty: the signed-in player
    std::optional<int32_t> MaxResultsCount = {};
    std::optional<PlayerProfileViewConstraints> ProfileConstraints = {};
    std::optional<bool> UseSpecificVersion = {};
    std::optional<int32_t> Version = {};
    StringMap CustomTags = {};
};

struct PlayerLeaderboardEntry {
    std::string PlayFabId = {};
    std::string DisplayName = {};
    int32_t StatValue = 0;
    int32_t Position = 0;  // 0-based
    std::optional<PlayerProfileModel> Profile = {};
};

struct GetLeaderboardResult {
    std::vector<PlayerLeaderboardEntry> Leaderboard = {};
    int32_t Version = 0;
    std::string NextReset = {};
};
struct GetLeaderboardAroundPlayerResult {
    std::vector<PlayerLeaderboardEntry> Leaderboard = {};
    int32_t Version = 0;
    std::string NextReset = {};
};

// --- events ---

struct WriteClientPlayerEventRequest {
    std::string EventName = {};
    nlohmann::json Body = {};    // an object, or null
    std::string Timestamp = {};  // empty: when the service receives it
    StringMap CustomTags = {};
};
struct WriteEventResponse {
    std::string EventId = {};
};

// --- push messages ---

struct AndroidDevicePushNotificationRegistrationRequest {
    std::string DeviceToken = {};
    std::optional<bool> SendPushNotificationConfirmation = {};
    std::string ConfirmationMessage = {};
};
// The service's own call for a device without a push channel: what arrived after `After`.
struct GetPushMessagesRequest {
    std::string DeviceToken = {};
    int32_t After = 0;
};
struct PushMessage {
    int32_t Id = 0;
    std::string Sender = {};
    std::string Title = {};
    std::string Body = {};
    std::string Sent = {};
};
struct GetPushMessagesResult {
    std::vector<PushMessage> Messages = {};
};

}  // namespace dv::backend
