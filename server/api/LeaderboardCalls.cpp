// The leaderboard calls: a page of a statistic's board from a position, and the page around a
// player. Positions are 0-based; equal values rank by the earlier time the value was reached,
// then by player id. Pages come from the board's ranking index (Leaderboards), then one lookup
// of the page's players for names and avatars (which the store may answer from memory).

#include "server/api/Calls.h"
#include "server/api/Fields.h"
#include "server/api/Profiles.h"
#include "server/api/Rules.h"

#include <algorithm>
#include <unordered_map>

namespace dv::server {
namespace {

constexpr int32_t DEFAULT_RESULTS = 10;
constexpr int32_t MAX_RESULTS = 100;
constexpr size_t PLAYER_ID_MAX = 64;

struct BoardRequest {
    std::string statistic;
    int32_t count = DEFAULT_RESULTS;
    ProfileView view;
};

// The members both calls share; nothing when a problem was recorded or an error is due.
std::optional<ApiError> ReadBoardRequest(Fields& f, const ServiceConfig& config, BoardRequest& out) {
    const auto statistic = f.String("StatisticName", Need::Required, rules::STATISTIC_NAME_MAX);
    const auto count = f.Int32("MaxResultsCount", Need::Optional, 1, MAX_RESULTS);
    const auto useVersion = f.Bool("UseSpecificVersion");
    const auto version = f.Int32("Version", Need::Optional, INT32_MIN, INT32_MAX);
    const nlohmann::json* constraints = f.Object("ProfileConstraints");
    (void)f.Object("CustomTags");
    if (!f.ok()) return f.Error();
    // Boards are never reset here, so version 0 is the only one there is.
    if (useVersion.value_or(false) && version.value_or(0) != 0)
        return ApiError::Make(ErrorCode::LeaderboardVersionNotAvailable, "Only version 0 of the leaderboard exists");
    auto view = ReadProfileView(constraints, config);
    if (auto* e = std::get_if<ApiError>(&view)) return *e;
    out.statistic = *statistic;
    out.count = count.value_or(DEFAULT_RESULTS);
    out.view = std::get<ProfileView>(view);
    return std::nullopt;
}

CallResult BuildPage(CallContext& c, const BoardRequest& r, size_t start) {
    Service& s = c.service;
    std::vector<Leaderboards::Row> rows;
    std::unordered_map<int64_t, Player> players;
    // A player deleted by another process may still be on the board: drop it and read again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        rows = s.boards.Page(r.statistic, start, static_cast<size_t>(r.count));
        std::vector<int64_t> seqs;
        for (const auto& row : rows) seqs.push_back(row.key.seq);
        players.clear();
        if (r.view.created || r.view.lastLogin || r.view.origination) {
            for (Player& p : s.store.GetPlayers(seqs)) players.emplace(p.seq, std::move(p));
        } else {
            for (PlayerProfile& p : s.store.GetProfiles(seqs)) {
                Player& player = players[p.seq];
                player.seq = p.seq;
                player.id = std::move(p.id);
                player.displayName = std::move(p.displayName);
                player.avatarUrl = std::move(p.avatarUrl);
            }
        }
        if (players.size() == rows.size()) break;
        for (const auto& row : rows)
            if (!players.contains(row.key.seq)) s.boards.Forget(row.key.seq);
    }
    std::unordered_map<int64_t, std::vector<Statistic>> stats;
    if (r.view.statistics) {
        std::vector<int64_t> seqs;
        for (const auto& row : rows) seqs.push_back(row.key.seq);
        for (auto& [seq, st] : s.store.GetStatisticsOf(seqs)) stats[seq].push_back(std::move(st));
    }
    // The page is written straight as text: it is the largest and most frequent reply.
    JsonWriter out(256 + rows.size() * 256);
    out.BeginObject();
    out.Key("Leaderboard");
    out.BeginArray();
    const std::vector<Statistic> none;
    for (const auto& row : rows) {
        auto it = players.find(row.key.seq);
        if (it == players.end()) continue;
        const Player& p = it->second;
        auto st = stats.find(p.seq);
        out.BeginObject();
        out.Member("PlayFabId", p.id);
        if (!p.displayName.empty()) out.Member("DisplayName", p.displayName);
        out.Member("StatValue", row.key.value);
        out.Member("Position", static_cast<int64_t>(row.position));
        out.Key("Profile");
        WriteProfile(out, p, r.view, s.config.titleId, st == stats.end() ? none : st->second);
        out.EndObject();
    }
    out.EndArray();
    out.Member("Version", 0);
    out.EndObject();
    return RawJson{out.Take()};
}

CallResult GetLeaderboard(CallContext& c) {
    Fields f(c.body);
    const auto start = f.Int32("StartPosition", Need::Required, 0, INT32_MAX);
    BoardRequest r;
    if (auto e = ReadBoardRequest(f, c.service.config, r)) return *e;
    return BuildPage(c, r, static_cast<size_t>(*start));
}

CallResult GetLeaderboardAroundPlayer(CallContext& c) {
    Fields f(c.body);
    const auto playerId = f.String("PlayFabId", Need::Optional, PLAYER_ID_MAX);
    BoardRequest r;
    if (auto e = ReadBoardRequest(f, c.service.config, r)) return *e;
    int64_t seq = c.callerSeq;
    if (playerId && !playerId->empty() && *playerId != c.callerId) {
        auto target = c.service.store.FindPlayerById(*playerId);
        if (!target) return ApiError::Make(ErrorCode::AccountNotFound, "User not found");
        seq = target->seq;
    }
    // A player without the statistic counts as position 0, as the service documents.
    const size_t position = c.service.boards.PositionOf(r.statistic, seq).value_or(0);
    const size_t count = static_cast<size_t>(r.count);
    const size_t size = c.service.boards.Size(r.statistic);
    size_t start = position > (count - 1) / 2 ? position - (count - 1) / 2 : 0;
    // Near the end of the board the page keeps its length and the player moves down in it.
    if (start + count > size) start = size > count ? size - count : 0;
    start = std::min(start, position);
    return BuildPage(c, r, start);
}

constexpr CallSpec CALLS[] = {
    {"GetLeaderboard", true, GetLeaderboard},
    {"GetLeaderboardAroundPlayer", true, GetLeaderboardAroundPlayer},
};

}  // namespace

std::span<const CallSpec> LeaderboardCalls() { return CALLS; }

}  // namespace dv::server
