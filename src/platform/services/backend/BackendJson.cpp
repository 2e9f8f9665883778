#include "platform/services/backend/BackendJson.h"

#include <fmt/format.h>

#include <limits>
#include <type_traits>

namespace dv::backend {

namespace {

// Every type lists its members once, for both directions: v(name, member[, REQUIRED]).
constexpr bool REQUIRED = true;

#define DV_FIELDS(Type, ...)         \
    template <class V, class T>      \
    void Fields(V& v, T& x, Type*) { \
        __VA_ARGS__                  \
    }

DV_FIELDS(PlayerProfileViewConstraints, v("ShowAvatarUrl", x.ShowAvatarUrl); v("ShowBannedUntil", x.ShowBannedUntil);
          v("ShowCampaignAttributions", x.ShowCampaignAttributions);
          v("ShowContactEmailAddresses", x.ShowContactEmailAddresses); v("ShowCreated", x.ShowCreated);
          v("ShowDisplayName", x.ShowDisplayName); v("ShowExperimentVariants", x.ShowExperimentVariants);
          v("ShowLastLogin", x.ShowLastLogin); v("ShowLinkedAccounts", x.ShowLinkedAccounts);
          v("ShowLocations", x.ShowLocations); v("ShowMemberships", x.ShowMemberships);
          v("ShowOrigination", x.ShowOrigination);
          v("ShowPushNotificationRegistrations", x.ShowPushNotificationRegistrations);
          v("ShowStatistics", x.ShowStatistics); v("ShowTags", x.ShowTags);
          v("ShowTotalValueToDateInUsd", x.ShowTotalValueToDateInUsd); v("ShowValuesToDate", x.ShowValuesToDate);)
DV_FIELDS(GetPlayerCombinedInfoRequestParams, v("GetCharacterInventories", x.GetCharacterInventories);
          v("GetCharacterList", x.GetCharacterList); v("GetPlayerProfile", x.GetPlayerProfile);
          v("GetPlayerStatistics", x.GetPlayerStatistics); v("GetTitleData", x.GetTitleData);
          v("GetUserAccountInfo", x.GetUserAccountInfo); v("GetUserData", x.GetUserData);
          v("GetUserInventory", x.GetUserInventory); v("GetUserReadOnlyData", x.GetUserReadOnlyData);
          v("GetUserVirtualCurrency", x.GetUserVirtualCurrency); v("PlayerStatisticNames", x.PlayerStatisticNames);
          v("ProfileConstraints", x.ProfileConstraints); v("TitleDataKeys", x.TitleDataKeys);
          v("UserDataKeys", x.UserDataKeys); v("UserReadOnlyDataKeys", x.UserReadOnlyDataKeys);)
DV_FIELDS(StatisticValue, v("StatisticName", x.StatisticName); v("Value", x.Value); v("Version", x.Version);)
DV_FIELDS(StatisticModel, v("Name", x.Name); v("Value", x.Value); v("Version", x.Version);)
DV_FIELDS(PlayerProfileModel, v("PlayerId", x.PlayerId); v("TitleId", x.TitleId); v("DisplayName", x.DisplayName);
          v("AvatarUrl", x.AvatarUrl); v("Created", x.Created); v("LastLogin", x.LastLogin);
          v("Origination", x.Origination); v("Statistics", x.Statistics);)
DV_FIELDS(UserTitleInfo, v("DisplayName", x.DisplayName); v("AvatarUrl", x.AvatarUrl); v("Created", x.Created);
          v("FirstLogin", x.FirstLogin); v("LastLogin", x.LastLogin); v("Origination", x.Origination);
          v("isBanned", x.isBanned);)
DV_FIELDS(UserPrivateAccountInfo, v("Email", x.Email);)
DV_FIELDS(UserCustomIdInfo, v("CustomId", x.CustomId);)
DV_FIELDS(UserAndroidDeviceInfo, v("AndroidDeviceId", x.AndroidDeviceId);)
DV_FIELDS(UserFacebookInfo, v("FacebookId", x.FacebookId); v("FullName", x.FullName);)
DV_FIELDS(UserAccountInfo, v("PlayFabId", x.PlayFabId); v("Created", x.Created); v("Username", x.Username);
          v("TitleInfo", x.TitleInfo); v("PrivateInfo", x.PrivateInfo); v("CustomIdInfo", x.CustomIdInfo);
          v("AndroidDeviceInfo", x.AndroidDeviceInfo); v("FacebookInfo", x.FacebookInfo);)
DV_FIELDS(GetPlayerCombinedInfoResultPayload, v("AccountInfo", x.AccountInfo); v("PlayerProfile", x.PlayerProfile);
          v("PlayerStatistics", x.PlayerStatistics); v("UserDataVersion", x.UserDataVersion);
          v("UserReadOnlyDataVersion", x.UserReadOnlyDataVersion);)
DV_FIELDS(UserSettings, v("GatherDeviceInfo", x.GatherDeviceInfo); v("GatherFocusInfo", x.GatherFocusInfo);
          v("NeedsAttribution", x.NeedsAttribution);)
DV_FIELDS(LoginWithAndroidDeviceIDRequest, v("TitleId", x.TitleId, REQUIRED); v("AndroidDeviceId", x.AndroidDeviceId);
          v("AndroidDevice", x.AndroidDevice); v("OS", x.OS); v("CreateAccount", x.CreateAccount);
          v("InfoRequestParameters", x.InfoRequestParameters); v("CustomTags", x.CustomTags);)
DV_FIELDS(LoginWithCustomIDRequest, v("TitleId", x.TitleId, REQUIRED); v("CustomId", x.CustomId);
          v("CreateAccount", x.CreateAccount); v("InfoRequestParameters", x.InfoRequestParameters);
          v("CustomTags", x.CustomTags);)
DV_FIELDS(LoginWithEmailAddressRequest, v("TitleId", x.TitleId, REQUIRED); v("Email", x.Email, REQUIRED);
          v("Password", x.Password, REQUIRED); v("InfoRequestParameters", x.InfoRequestParameters);
          v("CustomTags", x.CustomTags);)
DV_FIELDS(LoginWithFacebookRequest, v("TitleId", x.TitleId, REQUIRED); v("AccessToken", x.AccessToken);
          v("AuthenticationToken", x.AuthenticationToken); v("CreateAccount", x.CreateAccount);
          v("InfoRequestParameters", x.InfoRequestParameters); v("CustomTags", x.CustomTags);)
DV_FIELDS(LoginResult, v("PlayFabId", x.PlayFabId); v("SessionTicket", x.SessionTicket);
          v("NewlyCreated", x.NewlyCreated); v("LastLoginTime", x.LastLoginTime);
          v("SettingsForUser", x.SettingsForUser); v("InfoResultPayload", x.InfoResultPayload);)
DV_FIELDS(AddUsernamePasswordRequest, v("Username", x.Username, REQUIRED); v("Email", x.Email, REQUIRED);
          v("Password", x.Password, REQUIRED); v("CustomTags", x.CustomTags);)
DV_FIELDS(AddUsernamePasswordResult, v("Username", x.Username);)
DV_FIELDS(LinkCustomIDRequest, v("CustomId", x.CustomId, REQUIRED); v("ForceLink", x.ForceLink);
          v("CustomTags", x.CustomTags);)
DV_FIELDS(LinkCustomIDResult, (void)v; (void)x;)
DV_FIELDS(UnlinkAndroidDeviceIDRequest, v("AndroidDeviceId", x.AndroidDeviceId); v("CustomTags", x.CustomTags);)
DV_FIELDS(UnlinkAndroidDeviceIDResult, (void)v; (void)x;)
DV_FIELDS(UpdateUserTitleDisplayNameRequest, v("DisplayName", x.DisplayName, REQUIRED); v("CustomTags", x.CustomTags);)
DV_FIELDS(UpdateUserTitleDisplayNameResult, v("DisplayName", x.DisplayName);)
DV_FIELDS(UpdateAvatarUrlRequest, v("ImageUrl", x.ImageUrl, REQUIRED);)
DV_FIELDS(EmptyResponse, (void)v; (void)x;)
DV_FIELDS(StatisticNameVersion, v("StatisticName", x.StatisticName, REQUIRED); v("Version", x.Version);)
DV_FIELDS(GetPlayerStatisticsRequest, v("StatisticNames", x.StatisticNames);
          v("StatisticNameVersions", x.StatisticNameVersions); v("CustomTags", x.CustomTags);)
DV_FIELDS(GetPlayerStatisticsResult, v("Statistics", x.Statistics);)
DV_FIELDS(ExecuteCloudScriptRequest, v("FunctionName", x.FunctionName, REQUIRED);
          v("FunctionParameter", x.FunctionParameter); v("GeneratePlayStreamEvent", x.GeneratePlayStreamEvent);
          v("RevisionSelection", x.RevisionSelection); v("SpecificRevision", x.SpecificRevision);
          v("CustomTags", x.CustomTags);)
DV_FIELDS(ScriptExecutionError, v("Error", x.Error); v("Message", x.Message); v("StackTrace", x.StackTrace);)
DV_FIELDS(LogStatement, v("Level", x.Level); v("Message", x.Message); v("Data", x.Data);)
DV_FIELDS(ExecuteCloudScriptResult, v("FunctionName", x.FunctionName); v("Revision", x.Revision);
          v("FunctionResult", x.FunctionResult); v("FunctionResultTooLarge", x.FunctionResultTooLarge);
          v("Error", x.Error); v("Logs", x.Logs); v("LogsTooLarge", x.LogsTooLarge);
          v("ExecutionTimeSeconds", x.ExecutionTimeSeconds); v("ProcessorTimeSeconds", x.ProcessorTimeSeconds);
          v("MemoryConsumedBytes", x.MemoryConsumedBytes); v("APIRequestsIssued", x.APIRequestsIssued);
          v("HttpRequestsIssued", x.HttpRequestsIssued);)
DV_FIELDS(GetLeaderboardRequest, v("StatisticName", x.StatisticName, REQUIRED); v("StartPosition", x.StartPosition);
          v("MaxResultsCount", x.MaxResultsCount); v("ProfileConstraints", x.ProfileConstraints);
          v("UseSpecificVersion", x.UseSpecificVersion); v("Version", x.Version); v("CustomTags", x.CustomTags);)
DV_FIELDS(GetLeaderboardAroundPlayerRequest, v("StatisticName", x.StatisticName, REQUIRED); v("PlayFabId", x.PlayFabId);
          v("MaxResultsCount", x.MaxResultsCount); v("ProfileConstraints", x.ProfileConstraints);
          v("UseSpecificVersion", x.UseSpecificVersion); v("Version", x.Version); v("CustomTags", x.CustomTags);)
DV_FIELDS(PlayerLeaderboardEntry, v("PlayFabId", x.PlayFabId); v("DisplayName", x.DisplayName);
          v("StatValue", x.StatValue); v("Position", x.Position); v("Profile", x.Profile);)
DV_FIELDS(GetLeaderboardResult, v("Leaderboard", x.Leaderboard); v("Version", x.Version); v("NextReset", x.NextReset);)
DV_FIELDS(GetLeaderboardAroundPlayerResult, v("Leaderboard", x.Leaderboard); v("Version", x.Version);
          v("NextReset", x.NextReset);)
DV_FIELDS(WriteClientPlayerEventRequest, v("EventName", x.EventName, REQUIRED); v("Body", x.Body);
          v("Timestamp", x.Timestamp); v("CustomTags", x.CustomTags);)
DV_FIELDS(WriteEventResponse, v("EventId", x.EventId);)
DV_FIELDS(AndroidDevicePushNotificationRegistrationRequest, v("DeviceToken", x.DeviceToken, REQUIRED);
          v("SendPushNotificationConfirmation", x.SendPushNotificationConfirmation);
          v("ConfirmationMessage", x.ConfirmationMessage);)
DV_FIELDS(GetPushMessagesRequest, v("DeviceToken", x.DeviceToken, REQUIRED); v("After", x.After);)
DV_FIELDS(PushMessage, v("Id", x.Id); v("Sender", x.Sender); v("Title", x.Title); v("Body", x.Body); v("Sent", x.Sent);)
DV_FIELDS(GetPushMessagesResult, v("Messages", x.Messages);)

#undef DV_FIELDS

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
nlohmann::json Write(const T& v);

struct Writer {
    nlohmann::json& out;
    template <class T>
    void operator()(const char* name, const T& value, bool required = false) {
        if constexpr (std::is_same_v<T, std::string>) {
            if (required || !value.empty()) out[name] = value;
        } else if constexpr (std::is_same_v<T, nlohmann::json>) {
            if (!value.is_null()) out[name] = value;
        } else if constexpr (IsOptional<T>::value) {
            if (value) out[name] = Write(*value);
        } else if constexpr (IsVector<T>::value || std::is_same_v<T, StringMap>) {
            if (required || !value.empty()) out[name] = Write(value);
        } else {
            out[name] = Write(value);
        }
    }
};

template <class T>
nlohmann::json Write(const T& v) {
    if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T> || std::is_same_v<T, nlohmann::json>) {
        return v;
    } else if constexpr (IsVector<T>::value) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(Write(e));
        return a;
    } else if constexpr (std::is_same_v<T, StringMap>) {
        return nlohmann::json(v);
    } else {
        nlohmann::json o = nlohmann::json::object();
        Writer w{o};
        Fields(w, v, static_cast<T*>(nullptr));
        return o;
    }
}

template <class T>
void Read(const nlohmann::json& j, T& out, const std::string& path);

struct Reader {
    const nlohmann::json& in;
    const std::string& path;
    template <class T>
    void operator()(const char* name, T& value, bool = false) {
        auto it = in.find(name);
        if (it == in.end() || it->is_null()) return;
        Read(*it, value, path + "." + name);
    }
};

[[noreturn]] void Wrong(const std::string& path, const char* want) {
    throw JsonShapeError(fmt::format("{} should be {}", path, want));
}

template <class T>
void Read(const nlohmann::json& j, T& out, const std::string& path) {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        out = j;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) Wrong(path, "a string");
        out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) Wrong(path, "true or false");
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) Wrong(path, "a whole number");
        const auto wide = j.is_number_unsigned() ? static_cast<long double>(j.get<uint64_t>())
                                                 : static_cast<long double>(j.get<int64_t>());
        if (wide < static_cast<long double>(std::numeric_limits<T>::min()) ||
            wide > static_cast<long double>(std::numeric_limits<T>::max()))
            Wrong(path, "a number in range");
        out = static_cast<T>(wide);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) Wrong(path, "a number");
        out = j.get<T>();
    } else if constexpr (IsOptional<T>::value) {
        typename T::value_type v{};
        Read(j, v, path);
        out = std::move(v);
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) Wrong(path, "a list");
        out.clear();
        for (size_t i = 0; i < j.size(); ++i) {
            typename T::value_type v{};
            Read(j[i], v, fmt::format("{}[{}]", path, i));
            out.push_back(std::move(v));
        }
    } else if constexpr (std::is_same_v<T, StringMap>) {
        if (!j.is_object()) Wrong(path, "an object");
        out.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!it->is_string()) Wrong(path + "." + it.key(), "a string");
            out[it.key()] = it->template get<std::string>();
        }
    } else {
        if (!j.is_object()) Wrong(path, "an object");
        Reader r{j, path};
        Fields(r, out, static_cast<T*>(nullptr));
    }
}

}  // namespace

template <class T>
nlohmann::json ToJson(const T& value) {
    return Write(value);
}

template <class T>
T FromJson(const nlohmann::json& json) {
    T out{};
    Read(json, out, "data");
    return out;
}

#define DV_INSTANTIATE(Type)                     \
    template nlohmann::json ToJson(const Type&); \
    template Type FromJson<Type>(const nlohmann::json&);

DV_INSTANTIATE(PlayerProfileViewConstraints)
DV_INSTANTIATE(GetPlayerCombinedInfoRequestParams)
DV_INSTANTIATE(LoginWithAndroidDeviceIDRequest)
DV_INSTANTIATE(LoginWithCustomIDRequest)
DV_INSTANTIATE(LoginWithEmailAddressRequest)
DV_INSTANTIATE(LoginWithFacebookRequest)
DV_INSTANTIATE(LoginResult)
DV_INSTANTIATE(AddUsernamePasswordRequest)
DV_INSTANTIATE(AddUsernamePasswordResult)
DV_INSTANTIATE(LinkCustomIDRequest)
DV_INSTANTIATE(LinkCustomIDResult)
DV_INSTANTIATE(UnlinkAndroidDeviceIDRequest)
DV_INSTANTIATE(UnlinkAndroidDeviceIDResult)
DV_INSTANTIATE(UpdateUserTitleDisplayNameRequest)
DV_INSTANTIATE(UpdateUserTitleDisplayNameResult)
DV_INSTANTIATE(UpdateAvatarUrlRequest)
DV_INSTANTIATE(EmptyResponse)
DV_INSTANTIATE(GetPlayerStatisticsRequest)
DV_INSTANTIATE(GetPlayerStatisticsResult)
DV_INSTANTIATE(ExecuteCloudScriptRequest)
DV_INSTANTIATE(ExecuteCloudScriptResult)
DV_INSTANTIATE(GetLeaderboardRequest)
DV_INSTANTIATE(GetLeaderboardAroundPlayerRequest)
DV_INSTANTIATE(GetLeaderboardResult)
DV_INSTANTIATE(GetLeaderboardAroundPlayerResult)
DV_INSTANTIATE(WriteClientPlayerEventRequest)
DV_INSTANTIATE(WriteEventResponse)
DV_INSTANTIATE(AndroidDevicePushNotificationRegistrationRequest)
DV_INSTANTIATE(GetPushMessagesRequest)
DV_INSTANTIATE(GetPushMessagesResult)

#undef DV_INSTANTIATE

}  // namespace dv::backend
