#include "server/host/Options.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace dv::server {

const char* UsageText() {
    return R"(dronvik-backend: the Dronvik game backend (the client calls of the game's online features)

Serve:
  dronvik-backend --db URL --title-id ID [--listen ADDR:PORT] [options]
    --db URL                 sqlite:PATH (default kind) or postgresql://user@host/db?... (libpq URI)
    --title-id ID            the title this server serves (1-64 letters and digits)
    --listen ADDR:PORT       default 127.0.0.1:8080; port 0 takes any free port
    --tls-cert FILE          PEM certificate; with --tls-key serves HTTPS (needed off loopback)
    --tls-key FILE           PEM private key
    --threads N              connections served at once (default 32)
    --sqlite-full-sync       fsync every commit (survives a power cut, not only a crash)
    --sign-in-limit N        sign-ins per minute from one address (default 30; 0 turns it off)
    --argon2-memory-mib N    password hashing memory (default and minimum 19)
    --argon2-passes N        password hashing passes (default and minimum 2)
    --profile-fields LIST    profile fields clients may see (default DisplayName,AvatarUrl,Statistics)
    --social-verify-url URL  the social network's token check (https://...); social sign-in is off without it
    --social-app-id ID       the app the tokens must be issued to
    --social-app-secret-file FILE  the app secret (or DRONVIK_SOCIAL_APP_SECRET in the environment)
    --event-retention-days N keep players' events this long (default 90)
    --access-log             one log line per request (call, status, time; never bodies)
    --port-file FILE         write the port once listening
    --quiet                  no info lines
  SIGTERM or SIGINT stops accepting, finishes the requests in flight and closes the database.

Admin (the database given with --db; --title-id optional):
  dronvik-backend export-player PLAYER_ID --db URL [--with-password-hash]   one player's data as JSON
  dronvik-backend delete-player PLAYER_ID --db URL                          a player and all their data
  dronvik-backend import-players FILE --db URL                              players exported before (one or a list)
  dronvik-backend send-message (--to PLAYER_ID | --everyone) --title TEXT --body TEXT [--sender NAME] --db URL
                                                   a push message to one player or to every player's device

  GET /health answers {"status":"ok"} while the database does; GET /metrics (loopback only)
  shows per-call counts and server-side latency percentiles.
)";
}

namespace {
bool ToInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string ReadSecretFile(const std::string& path, std::string& out) {
    std::ifstream in(path);
    if (!in) return fmt::format("cannot read {}", path);
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
    if (out.empty()) return fmt::format("{} is empty", path);
    return {};
}
}  // namespace

std::string ParseCommandLine(const std::vector<std::string>& args, Command& out) {
    size_t i = 0;
    auto& s = out.settings;
    s.http.port = 8080;
    if (i < args.size()) {
        const std::string& first = args[i];
        if (first == "export-player" || first == "delete-player" || first == "import-players") {
            out.kind = first == "export-player"   ? Command::Kind::ExportPlayer
                       : first == "delete-player" ? Command::Kind::DeletePlayer
                                                  : Command::Kind::ImportPlayers;
            if (++i >= args.size()) return fmt::format("{} needs an argument", first);
            (out.kind == Command::Kind::ImportPlayers ? out.file : out.playerId) = args[i++];
        } else if (first == "send-message") {
            out.kind = Command::Kind::SendMessage;
            ++i;
        } else if (first == "serve") {
            ++i;
        }
    }
    std::string socialSecretFile;
    std::string socialUrl, socialAppId;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) -> bool {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        auto number = [&](long long& n, long long min, long long max) -> std::string {
            std::string v;
            if (!value(v)) return fmt::format("{} needs a value", a);
            if (!ToInt(v, n) || n < min || n > max) return fmt::format("{} takes a number from {} to {}", a, min, max);
            return {};
        };
        std::string v;
        long long n = 0;
        std::string problem;
        if (a == "--help" || a == "-h") {
            out.kind = Command::Kind::Help;
            return {};
        } else if (a == "--db") {
            if (!value(s.database)) return "--db needs a value";
        } else if (a == "--title-id") {
            if (!value(s.service.titleId)) return "--title-id needs a value";
        } else if (a == "--listen") {
            if (!value(v)) return "--listen needs ADDR:PORT";
            const size_t colon = v.rfind(':');
            if (colon == std::string::npos || !ToInt(v.substr(colon + 1), n) || n < 0 || n > 65535)
                return "--listen takes ADDR:PORT";
            s.http.host = v.substr(0, colon);
            s.http.port = static_cast<int>(n);
        } else if (a == "--tls-cert") {
            if (!value(s.http.tlsCertFile)) return "--tls-cert needs a file";
        } else if (a == "--tls-key") {
            if (!value(s.http.tlsKeyFile)) return "--tls-key needs a file";
        } else if (a == "--threads") {
            if (!(problem = number(n, 1, 1024)).empty()) return problem;
            s.http.threads = static_cast<int>(n);
        } else if (a == "--sqlite-full-sync") {
            s.store.sqliteFullSync = true;
        } else if (a == "--sign-in-limit") {
            if (!(problem = number(n, 0, 1000000)).empty()) return problem;
            s.service.signInLimitEnabled = n > 0;
            if (n > 0)
                s.service.signInsPerAddress = {.burst = static_cast<double>(std::max(1LL, n * 2 / 3)),
                                               .perMinute = static_cast<double>(n)};
        } else if (a == "--argon2-memory-mib") {
            if (!(problem = number(n, 19, 4096)).empty()) return problem;
            s.service.passwords.memoryBytes = static_cast<size_t>(n) * 1024 * 1024;
        } else if (a == "--argon2-passes") {
            if (!(problem = number(n, 2, 100)).empty()) return problem;
            s.service.passwords.passes = static_cast<unsigned long long>(n);
        } else if (a == "--profile-fields") {
            if (!value(v)) return "--profile-fields needs a list";
            s.service.profileFields.clear();
            std::stringstream ss(v);
            for (std::string field; std::getline(ss, field, ',');)
                if (!field.empty()) s.service.profileFields.push_back(field);
        } else if (a == "--social-verify-url") {
            if (!value(socialUrl)) return "--social-verify-url needs a URL";
        } else if (a == "--social-app-id") {
            if (!value(socialAppId)) return "--social-app-id needs a value";
        } else if (a == "--social-app-secret-file") {
            if (!value(socialSecretFile)) return "--social-app-secret-file needs a file";
        } else if (a == "--event-retention-days") {
            if (!(problem = number(n, 1, 36500)).empty()) return problem;
            s.eventRetention = std::chrono::hours(24 * n);
        } else if (a == "--access-log") {
            s.http.accessLog = true;
        } else if (a == "--port-file") {
            if (!value(out.portFile)) return "--port-file needs a file";
        } else if (a == "--quiet") {
            out.quiet = true;
        } else if (a == "--with-password-hash") {
            out.withPasswordHash = true;
        } else if (out.kind == Command::Kind::SendMessage && a == "--to") {
            if (!value(out.playerId)) return "--to needs a player id";
        } else if (out.kind == Command::Kind::SendMessage && a == "--everyone") {
            out.everyone = true;
        } else if (out.kind == Command::Kind::SendMessage && (a == "--title" || a == "--body" || a == "--sender")) {
            std::string& field = a == "--title" ? out.title : a == "--body" ? out.body : out.sender;
            if (!value(field)) return fmt::format("{} needs a text", a);
        } else {
            return fmt::format("unknown option '{}' (see --help)", a);
        }
    }
    if (s.database.empty()) return "--db is required";
    if (out.kind == Command::Kind::SendMessage) {
        if (out.everyone == !out.playerId.empty()) return "send-message takes either --to PLAYER_ID or --everyone";
        if (out.title.empty() && out.body.empty()) return "send-message needs a --title or a --body";
        if (out.title.size() > 200 || out.body.size() > 2000 || out.sender.empty() || out.sender.size() > 100)
            return "send-message: a title of at most 200 bytes, a body of at most 2000, a sender of 1 to 100";
    }
    if (out.kind == Command::Kind::Serve) {
        const std::string& t = s.service.titleId;
        if (t.empty()) return "--title-id is required";
        if (t.size() > 64 ||
            !std::all_of(t.begin(), t.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            return "--title-id takes 1 to 64 letters and digits";
        if (!socialUrl.empty() || !socialAppId.empty() || !socialSecretFile.empty()) {
            GraphVerifierSettings g;
            g.baseUrl = socialUrl;
            g.appId = socialAppId;
            if (!socialSecretFile.empty()) {
                if (auto e = ReadSecretFile(socialSecretFile, g.appSecret); !e.empty()) return e;
            } else if (const char* env = std::getenv("DRONVIK_SOCIAL_APP_SECRET")) {
                g.appSecret = env;
            }
            if (g.baseUrl.empty() || g.appId.empty() || g.appSecret.empty())
                return "social sign-in needs --social-verify-url, --social-app-id and an app secret";
            s.social = g;
        }
    }
    return {};
}

}  // namespace dv::server
