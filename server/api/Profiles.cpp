#include "server/api/Profiles.h"

#include "server/api/Fields.h"
#include "server/api/Rules.h"
#include "server/core/Clock.h"

#include <fmt/format.h>

#include <algorithm>

namespace dv::server {

namespace {

bool Allowed(const ServiceConfig& c, std::string_view field) {
    return std::find(c.profileFields.begin(), c.profileFields.end(), field) != c.profileFields.end();
}

// Every "Show..." member of the public view constraints, with the field it would show.
constexpr std::pair<std::string_view, std::string_view> SHOW_FIELDS[] = {
    {"ShowAvatarUrl", "AvatarUrl"},
    {"ShowBannedUntil", "BannedUntil"},
    {"ShowCampaignAttributions", "CampaignAttributions"},
    {"ShowContactEmailAddresses", "ContactEmailAddresses"},
    {"ShowCreated", "Created"},
    {"ShowDisplayName", "DisplayName"},
    {"ShowExperimentVariants", "ExperimentVariants"},
    {"ShowLastLogin", "LastLogin"},
    {"ShowLinkedAccounts", "LinkedAccounts"},
    {"ShowLocations", "Locations"},
    {"ShowMemberships", "Memberships"},
    {"ShowOrigination", "Origination"},
    {"ShowPushNotificationRegistrations", "PushNotificationRegistrations"},
    {"ShowStatistics", "Statistics"},
    {"ShowTags", "Tags"},
    {"ShowTotalValueToDateInUsd", "TotalValueToDateInUsd"},
    {"ShowValuesToDate", "ValuesToDate"},
};

// The profile's origination names the identity provider; the account's title info names the
// origination of the user (the public API has two enumerations for the same fact).
std::string_view ProviderName(std::string_view identityKind) {
    if (identityKind == "AndroidDevice") return "AndroidDevice";
    if (identityKind == "CustomId") return "Custom";
    if (identityKind == "Facebook") return "Facebook";
    return "Unknown";
}
std::string_view UserOrigination(std::string_view identityKind) {
    if (identityKind == "AndroidDevice") return "Android";
    if (identityKind == "CustomId") return "CustomId";
    if (identityKind == "Facebook") return "Facebook";
    return "Unknown";
}

}  // namespace

std::variant<ProfileView, ApiError> ReadProfileView(const nlohmann::json* constraints, const ServiceConfig& config) {
    ProfileView view;
    if (!constraints) return view;
    if (!constraints->is_object())
        return ApiError::InvalidField("ProfileConstraints", "The field ProfileConstraints must be an object.");
    view.displayName = false;
    std::vector<std::string> refused;
    for (const auto& [member, field] : SHOW_FIELDS) {
        auto it = constraints->find(member);
        if (it == constraints->end() || it->is_null()) continue;
        if (!it->is_boolean())
            return ApiError::InvalidField(std::string(member),
                                          fmt::format("The field {} must be true or false.", member));
        if (!it->get<bool>()) continue;
        if (!Allowed(config, field)) {
            refused.emplace_back(member);
            continue;
        }
        if (field == "DisplayName") view.displayName = true;
        if (field == "AvatarUrl") view.avatarUrl = true;
        if (field == "Statistics") view.statistics = true;
        if (field == "Created") view.created = true;
        if (field == "LastLogin") view.lastLogin = true;
        if (field == "Origination") view.origination = true;
    }
    if (!refused.empty()) {
        std::string list;
        for (const auto& r : refused) list += (list.empty() ? "" : ", ") + r;
        return ApiError::Make(ErrorCode::RequestViewConstraintParamsNotAllowed,
                              "Requested view constraints are not allowed by the title: " + list);
    }
    return view;
}

void WriteProfile(JsonWriter& out, const Player& player, const ProfileView& view, const std::string& titleId,
                  const std::vector<Statistic>& statistics) {
    out.BeginObject();
    out.Member("PlayerId", player.id);
    out.Member("TitleId", titleId);
    if (view.displayName && !player.displayName.empty()) out.Member("DisplayName", player.displayName);
    if (view.avatarUrl && !player.avatarUrl.empty()) out.Member("AvatarUrl", player.avatarUrl);
    if (view.created) out.Member("Created", FormatTime(player.createdUs));
    if (view.lastLogin && player.lastLoginUs > 0) out.Member("LastLogin", FormatTime(player.lastLoginUs));
    if (view.origination) out.Member("Origination", ProviderName(player.origination));
    if (view.statistics) {
        out.Key("Statistics");
        out.BeginArray();
        for (const Statistic& s : statistics) {
            out.BeginObject();
            out.Member("Name", s.name);
            out.Member("Value", s.value);
            out.Member("Version", static_cast<int64_t>(s.version));
            out.EndObject();
        }
        out.EndArray();
    }
    out.EndObject();
}

nlohmann::json ProfileJson(const Player& player, const ProfileView& view, const std::string& titleId,
                           const std::vector<Statistic>& statistics) {
    JsonWriter out(512);
    WriteProfile(out, player, view, titleId, statistics);
    return nlohmann::json::parse(out.Take());
}

nlohmann::json AccountInfoJson(const Player& player, const std::vector<LinkedIdentity>& identities) {
    nlohmann::json info = {{"PlayFabId", player.id}, {"Created", FormatTime(player.createdUs)}};
    if (!player.username.empty()) info["Username"] = player.username;
    nlohmann::json title = {{"Created", FormatTime(player.createdUs)},
                            {"FirstLogin", FormatTime(player.createdUs)},
                            {"Origination", UserOrigination(player.origination)},
                            {"isBanned", false}};
    if (!player.displayName.empty()) title["DisplayName"] = player.displayName;
    if (!player.avatarUrl.empty()) title["AvatarUrl"] = player.avatarUrl;
    if (player.lastLoginUs > 0) title["LastLogin"] = FormatTime(player.lastLoginUs);
    info["TitleInfo"] = std::move(title);
    if (!player.email.empty()) info["PrivateInfo"] = {{"Email", player.email}};
    const LinkedIdentity* device = nullptr;
    for (const LinkedIdentity& i : identities) {
        switch (i.kind) {
            case IdentityKind::AndroidDevice:
                if (!device || i.usedUs > device->usedUs) device = &i;
                break;
            case IdentityKind::CustomId: info["CustomIdInfo"] = {{"CustomId", i.key}}; break;
            case IdentityKind::Facebook: info["FacebookInfo"] = {{"FacebookId", i.key}}; break;
        }
    }
    if (device) info["AndroidDeviceInfo"] = {{"AndroidDeviceId", device->key}};
    return info;
}

std::variant<nlohmann::json, ApiError> CombinedInfo(Service& service, const nlohmann::json* parameters,
                                                    const Player& player) {
    if (!parameters) return nlohmann::json();
    Fields f(*parameters);
    const bool account = f.Bool("GetUserAccountInfo").value_or(false);
    const bool profile = f.Bool("GetPlayerProfile").value_or(false);
    const bool statistics = f.Bool("GetPlayerStatistics").value_or(false);
    const auto names = f.StringArray("PlayerStatisticNames", 100, rules::STATISTIC_NAME_MAX);
    const bool userData = f.Bool("GetUserData").value_or(false);
    const bool readOnlyData = f.Bool("GetUserReadOnlyData").value_or(false);
    const bool inventory = f.Bool("GetUserInventory").value_or(false);
    const bool currency = f.Bool("GetUserVirtualCurrency").value_or(false);
    const bool titleData = f.Bool("GetTitleData").value_or(false);
    const bool characters = f.Bool("GetCharacterList").value_or(false);
    const bool characterInventories = f.Bool("GetCharacterInventories").value_or(false);
    for (const char* list : {"UserDataKeys", "UserReadOnlyDataKeys", "TitleDataKeys"})
        (void)f.StringArray(list, 100, 100);
    const nlohmann::json* constraints = f.Object("ProfileConstraints");
    if (!f.ok()) return f.Error();

    nlohmann::json payload = {{"UserDataVersion", 0}, {"UserReadOnlyDataVersion", 0}};
    if (account) payload["AccountInfo"] = AccountInfoJson(player, service.store.GetIdentities(player.seq));
    std::vector<Statistic> stats;
    if (statistics || profile) stats = service.store.GetStatistics(player.seq);
    if (profile) {
        auto view = ReadProfileView(constraints, service.config);
        if (auto* e = std::get_if<ApiError>(&view)) return *e;
        payload["PlayerProfile"] = ProfileJson(player, std::get<ProfileView>(view), service.config.titleId, stats);
    }
    if (statistics) {
        nlohmann::json list = nlohmann::json::array();
        for (const Statistic& s : stats) {
            if (names && std::find(names->begin(), names->end(), s.name) == names->end()) continue;
            list.push_back(
                {{"StatisticName", s.name}, {"Value", s.value}, {"Version", static_cast<int64_t>(s.version)}});
        }
        payload["PlayerStatistics"] = std::move(list);
    }
    // This title keeps no player data, inventory, currencies, title data or characters: what is
    // asked for of them comes back empty.
    if (userData) payload["UserData"] = nlohmann::json::object();
    if (readOnlyData) payload["UserReadOnlyData"] = nlohmann::json::object();
    if (inventory) payload["UserInventory"] = nlohmann::json::array();
    if (currency) {
        payload["UserVirtualCurrency"] = nlohmann::json::object();
        payload["UserVirtualCurrencyRechargeTimes"] = nlohmann::json::object();
    }
    if (titleData) payload["TitleData"] = nlohmann::json::object();
    if (characters) payload["CharacterList"] = nlohmann::json::array();
    if (characterInventories) payload["CharacterInventories"] = nlohmann::json::array();
    return payload;
}

}  // namespace dv::server
