// dronvik-backend-load: the backend's load generator.
//
//   dronvik-backend-load seed --db URL --players N [--title-id ID] [--email-players N]
//       adds N players (device ids "load-<i>", display names, the four statistics; the first
//       --email-players of them with "load<i>@example.org" / "load-password") in batches
//   dronvik-backend-load run --url URL --players N --connections C --seconds S [--mix LIST]
//       [--warmup S] [--seed K]
//       drives the server with C connections, each a closed loop of calls drawn from the mix
//       (default signin=2,stats=2,upload=3,page=3; also around, email) for 64 players of its
//       own, for S seconds after a warm-up, and prints one JSON line: requests per second,
//       client-side p50/p99 per call, failures, and the server's own per-call latency from
//       /metrics. Pages start at random positions of the whole board.
//   dronvik-backend-load median < runs.jsonl
//       the median of each figure over several runs' lines, as a table
//
// Connections keep their sockets open; each picks players at random among the seeded ones.

#include "server/auth/Passwords.h"
#include "server/core/Histogram.h"
#include "server/store/PlayerIds.h"
#include "server/store/Store.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <unordered_map>

using namespace dv::server;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    std::string command;
    std::string db, url, titleId = "DRONVIK", mix = "signin=2,stats=2,upload=3,page=3";
    long players = 100000, emailPlayers = 1000, connections = 32, seconds = 20, warmup = 3, seed = 1;
};

bool Parse(int argc, char** argv, Options& o) {
    if (argc < 2) return false;
    o.command = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--db")
            o.db = v;
        else if (k == "--url")
            o.url = v;
        else if (k == "--title-id")
            o.titleId = v;
        else if (k == "--mix")
            o.mix = v;
        else if (k == "--players")
            o.players = std::stol(v);
        else if (k == "--email-players")
            o.emailPlayers = std::stol(v);
        else if (k == "--connections")
            o.connections = std::stol(v);
        else if (k == "--seconds")
            o.seconds = std::stol(v);
        else if (k == "--warmup")
            o.warmup = std::stol(v);
        else if (k == "--seed")
            o.seed = std::stol(v);
        else
            return false;
    }
    return true;
}

const char* STATS[] = {"PlayerBestScore", "PlayerTotalInfectedCollected", "PlayerBestRun", "PlayerBestInfectious"};

int Seed(const Options& o) {
    StoreOptions so;
    so.titleId = o.titleId;
    auto store = OpenStore(o.db, so);
    // One real argon2id hash for every e-mail player: signing in costs what it costs for anyone.
    PasswordHasher hasher({});
    const std::string hash = hasher.Hash("load-password");
    std::mt19937_64 rng(static_cast<uint64_t>(o.seed));
    const int64_t base = 1'700'000'000'000'000;
    const auto started = Clock::now();
    constexpr long BATCH = 10000;
    for (long first = 0; first < o.players; first += BATCH) {
        std::vector<PlayerData> batch;
        for (long i = first; i < std::min(o.players, first + BATCH); ++i) {
            PlayerData d;
            d.player.id = NewPlayerId();
            d.player.displayName = fmt::format("Runner {}", i);
            d.player.origination = "AndroidDevice";
            d.player.createdUs = base;
            d.identities.push_back({IdentityKind::AndroidDevice, fmt::format("load-{}", i), base, base});
            if (i < o.emailPlayers) {
                d.player.username = fmt::format("load{}", i);
                d.player.email = fmt::format("load{}@example.org", i);
                d.passwordHash = hash;
            }
            // Scores spread like a real board: many low, few high, plenty of ties.
            const auto score =
                static_cast<int32_t>(std::min<double>(2e7, std::exp(std::uniform_real_distribution<>(0, 13)(rng))));
            const int32_t values[4] = {score, score / 10, score / 3, score / 40};
            for (int s = 0; s < 4; ++s)
                d.statistics.push_back(
                    {STATS[s], values[s], 0, base + static_cast<int64_t>(rng() % 1'000'000'000'000)});
            batch.push_back(std::move(d));
        }
        store->ImportPlayers(batch);
    }
    std::fprintf(stderr, "seeded %ld players (%ld with e-mail) in %.1f s\n", o.players,
                 std::min(o.players, o.emailPlayers), std::chrono::duration<double>(Clock::now() - started).count());
    return 0;
}

enum Kind { SIGNIN, STATS_READ, UPLOAD, PAGE, AROUND, EMAIL, KINDS };
const char* KIND_NAMES[KINDS] = {"signin", "stats", "upload", "page", "around", "email"};

struct Totals {
    Histogram latency[KINDS];
    std::atomic<uint64_t> failures[KINDS] = {};
    std::atomic<uint64_t> count{0};
};

int Run(const Options& o) {
    std::vector<int> wheel;  // kinds by weight
    {
        std::stringstream ss(o.mix);
        for (std::string part; std::getline(ss, part, ',');) {
            const size_t eq = part.find('=');
            const std::string name = part.substr(0, eq);
            const int weight = eq == std::string::npos ? 1 : std::stoi(part.substr(eq + 1));
            int kind = -1;
            for (int k = 0; k < KINDS; ++k)
                if (name == KIND_NAMES[k]) kind = k;
            if (kind < 0) {
                std::fprintf(stderr, "unknown call in --mix: %s\n", name.c_str());
                return 2;
            }
            for (int w = 0; w < weight; ++w) wheel.push_back(kind);
        }
    }
    Totals totals;
    std::atomic<bool> measuring{false}, stop{false};
    std::vector<std::thread> workers;
    for (long c = 0; c < o.connections; ++c) {
        workers.emplace_back([&, c] {
            httplib::Client client(o.url);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);  // else Nagle holds a request's body for the server's delayed ACK
            client.set_read_timeout(30);
            client.set_connection_timeout(10);
            std::mt19937_64 rng(static_cast<uint64_t>(o.seed * 1000 + c));
            std::unordered_map<long, std::string> tickets;  // this connection's sessions
            // The players playing through this connection: a session makes many calls, so the
            // players online at once are a small part of all players (whose boards the pages show).
            std::vector<long> online;
            for (int i = 0; i < 64; ++i) online.push_back(static_cast<long>(rng() % static_cast<uint64_t>(o.players)));
            int64_t upload = 1'000'000;
            auto post = [&](const char* call, const json& body, const std::string& ticket, json* out) {
                httplib::Headers h;
                if (!ticket.empty()) h.emplace("X-Authorization", ticket);
                auto r = client.Post((std::string("/Client/") + call).c_str(), h, body.dump(), "application/json");
                if (!r || r->status != 200) return false;
                if (out) *out = json::parse(r->body, nullptr, false);
                return true;
            };
            auto signIn = [&](long p, json* out) {
                return post("LoginWithAndroidDeviceID",
                            {{"TitleId", o.titleId}, {"AndroidDeviceId", fmt::format("load-{}", p)}}, "", out);
            };
            while (!stop) {
                const int kind = wheel[rng() % wheel.size()];
                const long p = online[rng() % online.size()];
                std::string ticket;
                if (kind != SIGNIN && kind != EMAIL) {
                    auto it = tickets.find(p);
                    if (it == tickets.end()) {
                        json in;
                        if (!signIn(p, &in) || !in.contains("data")) continue;
                        it = tickets.emplace(p, in["data"]["SessionTicket"].get<std::string>()).first;
                    }
                    ticket = it->second;
                }
                const auto t0 = Clock::now();
                bool ok = false;
                json reply;
                switch (kind) {
                    case SIGNIN:
                        ok = signIn(p, &reply);
                        if (ok && reply.contains("data"))
                            tickets[p] = reply["data"]["SessionTicket"].get<std::string>();
                        break;
                    case EMAIL: {
                        const long e = static_cast<long>(
                            rng() % static_cast<uint64_t>(std::max(1L, std::min(o.players, o.emailPlayers))));
                        ok = post("LoginWithEmailAddress",
                                  {{"TitleId", o.titleId},
                                   {"Email", fmt::format("load{}@example.org", e)},
                                   {"Password", "load-password"}},
                                  "", nullptr);
                        break;
                    }
                    case STATS_READ: ok = post("GetPlayerStatistics", json::object(), ticket, nullptr); break;
                    case UPLOAD:
                        ++upload;
                        ok = post("ExecuteCloudScript",
                                  {{"FunctionName", "UpdatePlayerStats"},
                                   {"GeneratePlayStreamEvent", true},
                                   {"FunctionParameter",
                                    {{"playerBestScore", static_cast<int64_t>(rng() % 3'000'000)},
                                     {"playerTotalInfectedCollected", upload},
                                     {"playerBestRun", static_cast<double>(rng() % 20000)},
                                     {"playerBestInfectious", static_cast<int64_t>(rng() % 400)}}}},
                                  ticket, &reply);
                        ok = ok && reply.contains("data") && !reply["data"].contains("Error");
                        break;
                    case PAGE:
                        ok = post("GetLeaderboard",
                                  {{"StatisticName", "PlayerBestScore"},
                                   {"StartPosition", static_cast<int64_t>(rng() % static_cast<uint64_t>(o.players))},
                                   {"MaxResultsCount", 25},
                                   {"ProfileConstraints", {{"ShowDisplayName", true}, {"ShowAvatarUrl", true}}}},
                                  ticket, nullptr);
                        break;
                    case AROUND:
                        ok = post("GetLeaderboardAroundPlayer",
                                  {{"StatisticName", "PlayerBestScore"},
                                   {"MaxResultsCount", 25},
                                   {"ProfileConstraints", {{"ShowDisplayName", true}, {"ShowAvatarUrl", true}}}},
                                  ticket, nullptr);
                        break;
                }
                if (!measuring) continue;
                totals.latency[kind].Add(static_cast<uint64_t>(
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count()));
                if (!ok) ++totals.failures[kind];
                ++totals.count;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(o.warmup));
    httplib::Client admin(o.url);
    admin.Get("/metrics?reset=1");  // the server's own figures start with the measurement
    measuring = true;
    const auto started = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
    measuring = false;
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    stop = true;
    for (auto& w : workers) w.join();
    auto after = admin.Get("/metrics");
    const json serverAfter = after ? json::parse(after->body, nullptr, false) : json();

    json out = {{"connections", o.connections}, {"seconds", elapsed}, {"players", o.players}, {"mix", o.mix}};
    out["rps"] = static_cast<double>(totals.count.load()) / elapsed;
    Histogram all;
    for (int k = 0; k < KINDS; ++k) {
        const Histogram& h = totals.latency[k];
        if (h.Count() == 0) continue;
        if (k != EMAIL) all.Merge(h);
        out["calls"][KIND_NAMES[k]] = {{"count", h.Count()},
                                       {"failures", totals.failures[k].load()},
                                       {"p50_ms", h.Percentile(0.5) / 1000.0},
                                       {"p99_ms", h.Percentile(0.99) / 1000.0}};
    }
    if (all.Count())
        out["non_password"] = {{"p50_ms", all.Percentile(0.5) / 1000.0}, {"p99_ms", all.Percentile(0.99) / 1000.0}};
    // The server's own view of the same interval: time inside the server, without the network.
    if (serverAfter.is_object()) out["server"] = serverAfter["calls"];
    std::printf("%s\n", out.dump().c_str());
    return 0;
}

// Median of every number found at the same path in the lines on stdin.
int Median() {
    std::map<std::string, std::vector<double>> figures;
    std::function<void(const json&, const std::string&)> walk = [&](const json& j, const std::string& path) {
        if (j.is_object())
            for (auto it = j.begin(); it != j.end(); ++it)
                walk(it.value(), path.empty() ? it.key() : path + "." + it.key());
        else if (j.is_number())
            figures[path].push_back(j.get<double>());
    };
    char line[1 << 16];
    int runs = 0;
    while (std::fgets(line, sizeof line, stdin)) {
        const json j = json::parse(line, nullptr, false);
        if (!j.is_object()) continue;
        walk(j, "");
        ++runs;
    }
    std::printf("median of %d runs\n", runs);
    for (auto& [path, values] : figures) {
        std::sort(values.begin(), values.end());
        const double m = values.size() % 2 ? values[values.size() / 2]
                                           : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
        std::printf("  %-48s %12.3f   (", path.c_str(), m);
        for (size_t i = 0; i < values.size(); ++i) std::printf("%s%.3f", i ? " " : "", values[i]);
        std::printf(")\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "median") return Median();
    Options o;
    if (!Parse(argc, argv, o) || (o.command != "seed" && o.command != "run")) {
        std::fprintf(stderr,
                     "usage: dronvik-backend-load seed --db URL --players N | run --url URL --players N --connections "
                     "C --seconds S [--mix LIST]\n");
        return 2;
    }
    try {
        return o.command == "seed" ? Seed(o) : Run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dronvik-backend-load: %s\n", e.what());
        return 1;
    }
}
