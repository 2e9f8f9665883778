#pragma once
// Profiles: the parts of a player that replies show: the profile model (on board rows and in a
// sign-in's combined information), the account information of the signed-in player, and the
// view constraints that choose which profile fields appear. A client may only ask for the
// fields the title allows (ServiceConfig::profileFields); asking for another is the service's
// RequestViewConstraintParamsNotAllowed error.

#include "server/api/ApiError.h"
#include "server/api/Service.h"
#include "server/core/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <variant>
#include <vector>

namespace dv::server {

struct ProfileView {
    bool displayName = true;  // what a profile shows when the request gives no constraints
    bool avatarUrl = false;
    bool statistics = false;
    bool created = false;
    bool lastLogin = false;
    bool origination = false;
};

// `constraints` may be null (the default view).
std::variant<ProfileView, ApiError> ReadProfileView(const nlohmann::json* constraints, const ServiceConfig& config);

void WriteProfile(JsonWriter& out, const Player& player, const ProfileView& view, const std::string& titleId,
                  const std::vector<Statistic>& statistics);
nlohmann::json ProfileJson(const Player& player, const ProfileView& view, const std::string& titleId,
                           const std::vector<Statistic>& statistics);
nlohmann::json AccountInfoJson(const Player& player, const std::vector<LinkedIdentity>& identities);

// The InfoResultPayload for a sign-in's InfoRequestParameters (may be null: no payload).
std::variant<nlohmann::json, ApiError> CombinedInfo(Service& service, const nlohmann::json* parameters,
                                                    const Player& player);

}  // namespace dv::server
