#include "server/host/PlayerJson.h"

#include "server/core/Clock.h"

#include <fmt/format.h>

#include <stdexcept>

namespace dv::server {

namespace {
void PutText(nlohmann::json& j, const char* key, const std::string& v) {
    if (!v.empty()) j[key] = v;
}

std::string Text(const nlohmann::json& j, const char* key, bool required = false) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        if (required) throw std::invalid_argument(fmt::format("{} is missing", key));
        return {};
    }
    if (!it->is_string()) throw std::invalid_argument(fmt::format("{} must be a string", key));
    return it->get<std::string>();
}

int64_t Time(const nlohmann::json& j, const char* key, bool required = false) {
    const std::string t = Text(j, key, required);
    if (t.empty()) return 0;
    int64_t us = 0;
    if (!ParseTime(t, us)) throw std::invalid_argument(fmt::format("{} is not a date and time", key));
    return us;
}

const nlohmann::json& List(const nlohmann::json& j, const char* key) {
    static const nlohmann::json empty = nlohmann::json::array();
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return empty;
    if (!it->is_array()) throw std::invalid_argument(fmt::format("{} must be a list", key));
    return *it;
}
}  // namespace

nlohmann::json PlayerToJson(const PlayerData& d, const std::string& titleId, bool withPasswordHash) {
    const Player& p = d.player;
    nlohmann::json j = {{"PlayFabId", p.id},
                        {"TitleId", titleId},
                        {"Created", FormatTime(p.createdUs)},
                        {"Origination", p.origination}};
    if (p.lastLoginUs > 0) j["LastLogin"] = FormatTime(p.lastLoginUs);
    PutText(j, "DisplayName", p.displayName);
    PutText(j, "AvatarUrl", p.avatarUrl);
    PutText(j, "Username", p.username);
    PutText(j, "Email", p.email);
    if (withPasswordHash) PutText(j, "PasswordHash", d.passwordHash);
    nlohmann::json ids = nlohmann::json::array();
    for (const LinkedIdentity& i : d.identities)
        ids.push_back({{"Kind", IdentityKindName(i.kind)},
                       {"Id", i.key},
                       {"Linked", FormatTime(i.linkedUs)},
                       {"LastUsed", FormatTime(i.usedUs)}});
    j["LinkedIdentities"] = std::move(ids);
    nlohmann::json stats = nlohmann::json::array();
    for (const Statistic& s : d.statistics)
        stats.push_back({{"StatisticName", s.name},
                         {"Value", s.value},
                         {"Version", static_cast<int64_t>(s.version)},
                         {"Reached", FormatTime(s.reachedUs)}});
    j["Statistics"] = std::move(stats);
    nlohmann::json events = nlohmann::json::array();
    for (const StoredEvent& e : d.events) {
        auto body = nlohmann::json::parse(e.event.bodyJson, nullptr, false);
        events.push_back({{"EventId", e.event.id},
                          {"EventName", e.event.name},
                          {"Body", body.is_discarded() ? nlohmann::json(e.event.bodyJson) : body},
                          {"Timestamp", FormatTime(e.event.timestampUs)},
                          {"Received", FormatTime(e.receivedUs)}});
    }
    j["Events"] = std::move(events);
    return j;
}

PlayerData PlayerFromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("a player must be a JSON object");
    PlayerData d;
    Player& p = d.player;
    p.id = Text(j, "PlayFabId", true);
    uint64_t number;
    if (!PlayerIdNumber(p.id, number)) throw std::invalid_argument("PlayFabId must be 16 hexadecimal digits");
    p.createdUs = Time(j, "Created", true);
    p.lastLoginUs = Time(j, "LastLogin");
    p.origination = Text(j, "Origination");
    if (p.origination.empty()) p.origination = "CustomId";
    p.displayName = Text(j, "DisplayName");
    p.avatarUrl = Text(j, "AvatarUrl");
    p.username = Text(j, "Username");
    p.email = Text(j, "Email");
    d.passwordHash = Text(j, "PasswordHash");
    if (p.username.empty() != p.email.empty() || (!p.email.empty() && d.passwordHash.empty()))
        throw std::invalid_argument("Username, Email and PasswordHash come together");
    for (const auto& i : List(j, "LinkedIdentities")) {
        auto kind = IdentityKindFromName(Text(i, "Kind", true));
        if (!kind) throw std::invalid_argument("LinkedIdentities: unknown Kind");
        d.identities.push_back({*kind, Text(i, "Id", true), Time(i, "Linked"), Time(i, "LastUsed")});
    }
    for (const auto& s : List(j, "Statistics")) {
        Statistic st;
        st.name = Text(s, "StatisticName", true);
        if (!s.contains("Value") || !s["Value"].is_number_integer()) throw std::invalid_argument("Statistics: Value");
        const int64_t v = s["Value"].get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument("Statistics: Value out of range");
        st.value = static_cast<int32_t>(v);
        st.version = s.contains("Version") && s["Version"].is_number_unsigned() ? s["Version"].get<uint32_t>() : 0;
        st.reachedUs = Time(s, "Reached");
        d.statistics.push_back(std::move(st));
    }
    for (const auto& e : List(j, "Events")) {
        StoredEvent ev;
        ev.event.id = Text(e, "EventId", true);
        ev.event.name = Text(e, "EventName", true);
        ev.event.bodyJson = e.contains("Body") ? e["Body"].dump() : "{}";
        ev.event.timestampUs = Time(e, "Timestamp");
        ev.receivedUs = Time(e, "Received");
        d.events.push_back(std::move(ev));
    }
    return d;
}

}  // namespace dv::server
