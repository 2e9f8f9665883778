#pragma once
// A player's data as JSON: what the admin command exports for a player (everything kept about
// them) and what import reads back. The password hash goes out only when asked for (to move a
// player to another server), never in an export made for the player.

#include "server/store/Store.h"

#include <nlohmann/json.hpp>

namespace dv::server {

nlohmann::json PlayerToJson(const PlayerData& data, const std::string& titleId, bool withPasswordHash);
// Throws std::invalid_argument naming the first member that is wrong.
PlayerData PlayerFromJson(const nlohmann::json& j);

}  // namespace dv::server
