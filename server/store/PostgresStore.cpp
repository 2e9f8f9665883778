#include "server/store/PostgresStore.h"

#include "server/core/Log.h"
#include "server/store/PgDb.h"
#include "server/store/PlayerIds.h"

#include <fmt/format.h>
#include <poll.h>
#include <nlohmann/json.hpp>

#include <map>

namespace dv::server {

using pg::Connection;
using pg::Param;
using pg::Result;

namespace {

constexpr int SCHEMA_VERSION = 1;

constexpr const char* SCHEMA = R"SQL(
SELECT pg_advisory_xact_lock(hashtext('dronvik-backend-schema'));
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS players (
  seq BIGSERIAL PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  display_name TEXT, display_name_key TEXT UNIQUE,
  avatar_url TEXT,
  username TEXT, username_key TEXT UNIQUE,
  email TEXT, email_key TEXT UNIQUE,
  password_hash TEXT,
  origination TEXT NOT NULL,
  created_us BIGINT NOT NULL,
  last_login_us BIGINT NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS identities (
  kind TEXT NOT NULL, key TEXT NOT NULL,
  player_seq BIGINT NOT NULL REFERENCES players(seq) ON DELETE CASCADE,
  linked_us BIGINT NOT NULL, used_us BIGINT NOT NULL,
  PRIMARY KEY (kind, key));
CREATE INDEX IF NOT EXISTS identities_by_player ON identities(player_seq);
CREATE TABLE IF NOT EXISTS sessions (
  ticket_hash TEXT PRIMARY KEY,
  player_seq BIGINT NOT NULL REFERENCES players(seq) ON DELETE CASCADE,
  expires_us BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_by_player ON sessions(player_seq);
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_us);
CREATE TABLE IF NOT EXISTS statistics (
  player_seq BIGINT NOT NULL REFERENCES players(seq) ON DELETE CASCADE,
  name TEXT NOT NULL, value INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 0,
  reached_us BIGINT NOT NULL,
  PRIMARY KEY (player_seq, name));
-- A board is read whole, once, when it is first asked for: no index on the name, which every
-- upload would pay for.
DROP INDEX IF EXISTS statistics_by_name;
-- Event ids are 128 random bits: unique as made, with no index to keep.
CREATE TABLE IF NOT EXISTS events (
  id TEXT NOT NULL,
  player_seq BIGINT NOT NULL REFERENCES players(seq) ON DELETE CASCADE,
  name TEXT NOT NULL, body TEXT NOT NULL,
  timestamp_us BIGINT NOT NULL, received_us BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS events_by_player ON events(player_seq);
CREATE INDEX IF NOT EXISTS events_by_received ON events(received_us);
CREATE TABLE IF NOT EXISTS push_tokens (
  token TEXT PRIMARY KEY,
  player_seq BIGINT NOT NULL REFERENCES players(seq) ON DELETE CASCADE,
  registered_us BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS push_tokens_by_player ON push_tokens(player_seq);
-- A message without a player is everyone's.
CREATE TABLE IF NOT EXISTS push_messages (
  id BIGSERIAL PRIMARY KEY,
  player_seq BIGINT REFERENCES players(seq) ON DELETE CASCADE,
  sender TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL,
  sent_us BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS push_messages_by_player ON push_messages(player_seq, id);
)SQL";

#define COLUMNS "seq, id, display_name, avatar_url, username, email, origination, created_us, last_login_us"

// Every statement of the store, prepared on each connection when it opens.
const std::vector<std::pair<std::string, std::string>>& Statements() {
    static const std::vector<std::pair<std::string, std::string>> all = {
        {"meta_get", "SELECT value FROM meta WHERE key = $1"},
        {"meta_put", "INSERT INTO meta (key, value) VALUES ($1, $2)"},
        {"find_session",
         "SELECT s.player_seq, p.id, s.expires_us FROM sessions s JOIN players p ON p.seq = s.player_seq "
         "WHERE s.ticket_hash = $1"},
        // A sign-in by a known identity in one round trip; `p` sees the player as before it.
        {"sign_in_existing",
         "WITH i AS (UPDATE identities SET used_us = $3 WHERE kind = $1 AND key = $2 RETURNING player_seq), "
         "p AS (SELECT pl.seq, pl.id, pl.display_name, pl.avatar_url, pl.username, pl.email, pl.origination, "
         "pl.created_us, pl.last_login_us FROM players pl JOIN i ON pl.seq = i.player_seq), "
         "u AS (UPDATE players SET last_login_us = $3 WHERE seq = (SELECT player_seq FROM i)), "
         "s AS (INSERT INTO sessions (ticket_hash, player_seq, expires_us) SELECT $4, player_seq, $5 FROM i) "
         "SELECT * FROM p"},
        {"sign_in_player",
         "WITH p AS (SELECT " COLUMNS " FROM players WHERE seq = $1), "
         "u AS (UPDATE players SET last_login_us = $2 WHERE seq = $1), "
         "s AS (INSERT INTO sessions (ticket_hash, player_seq, expires_us) SELECT $3, seq, $4 FROM p) "
         "SELECT * FROM p"},
        {"insert_player",
         "INSERT INTO players (id, origination, created_us) VALUES ($1, $2, $3) ON CONFLICT (id) DO NOTHING RETURNING "
         "seq"},
        {"insert_identity",
         "INSERT INTO identities (kind, key, player_seq, linked_us, used_us) VALUES ($1, $2, $3, $4, $4) "
         "ON CONFLICT (kind, key) DO NOTHING"},
        {"prune_sessions", "DELETE FROM sessions WHERE expires_us <= $1"},
        {"player_by_seq", "SELECT " COLUMNS " FROM players WHERE seq = $1"},
        {"player_by_id", "SELECT " COLUMNS " FROM players WHERE id = $1"},
        {"players", "SELECT " COLUMNS " FROM players WHERE seq = ANY($1::bigint[])"},
        {"identities",
         "SELECT kind, key, linked_us, used_us FROM identities WHERE player_seq = $1 ORDER BY linked_us, kind, key"},
        {"identity_holder", "SELECT player_seq FROM identities WHERE kind = $1 AND key = $2 FOR UPDATE"},
        {"delete_identity", "DELETE FROM identities WHERE kind = $1 AND key = $2"},
        {"delete_own_kind", "DELETE FROM identities WHERE player_seq = $1 AND kind = $2"},
        {"identity_here", "SELECT 1 FROM identities WHERE kind = $1 AND key = $2 AND player_seq = $3"},
        {"has_kind", "SELECT 1 FROM identities WHERE player_seq = $1 AND kind = $2 LIMIT 1"},
        {"last_used",
         "SELECT key FROM identities WHERE player_seq = $1 AND kind = $2 ORDER BY used_us DESC, linked_us DESC LIMIT "
         "1"},
        {"has_credentials", "SELECT username_key IS NOT NULL FROM players WHERE seq = $1 FOR UPDATE"},
        {"set_credentials",
         "UPDATE players SET username = $2, username_key = $3, email = $4, email_key = $5, password_hash = $6 "
         "WHERE seq = $1"},
        {"credentials_by_email",
         "SELECT seq, password_hash FROM players WHERE email_key = $1 AND password_hash IS NOT NULL"},
        {"set_password", "UPDATE players SET password_hash = $2 WHERE seq = $1"},
        {"password_hash", "SELECT password_hash FROM players WHERE seq = $1"},
        {"set_name", "UPDATE players SET display_name = $2, display_name_key = $3 WHERE seq = $1"},
        {"set_avatar", "UPDATE players SET avatar_url = $2 WHERE seq = $1"},
        {"stats", "SELECT name, value, version, reached_us FROM statistics WHERE player_seq = $1 ORDER BY name"},
        {"stats_of",
         "SELECT player_seq, name, value, version, reached_us FROM statistics WHERE player_seq = ANY($1::bigint[]) "
         "ORDER BY player_seq, name"},
        // The max-merge and the event that goes with it, in one statement (so one transaction
        // without a BEGIN), with the player's id for the announcement.
        {"merge_stats",
         "WITH up AS (INSERT INTO statistics AS s (player_seq, name, value, version, reached_us) "
         "SELECT $1, t.n, t.v, 0, $4 FROM unnest($2::text[], $3::int[]) AS t(n, v) "
         "ON CONFLICT (player_seq, name) DO UPDATE SET "
         "reached_us = CASE WHEN EXCLUDED.value > s.value THEN EXCLUDED.reached_us ELSE s.reached_us END, "
         "value = GREATEST(s.value, EXCLUDED.value) "
         "RETURNING s.name, s.value, s.version, s.reached_us), "
         "ev AS (INSERT INTO events (id, player_seq, name, body, timestamp_us, received_us) "
         "SELECT $5::text, $1, $6::text, $7::text, $8::bigint, $4 WHERE $5::text IS NOT NULL) "
         "SELECT up.name, up.value, up.version, up.reached_us, (SELECT id FROM players WHERE seq = $1) FROM up"},
        // An announcement to the other servers, in a transaction of its own: PostgreSQL
        // serialises the commits of transactions that notify, which must not include the
        // durable writes.
        {"notify", "SELECT pg_notify($1, $2)"},
        {"load_board",
         "SELECT s.player_seq, p.id, s.value, s.reached_us FROM statistics s JOIN players p ON p.seq = s.player_seq "
         "WHERE s.name = $1"},
        {"write_event",
         "INSERT INTO events (id, player_seq, name, body, timestamp_us, received_us) VALUES ($1, $2, $3, $4, $5, $6)"},
        {"write_event_once",
         "WITH found AS (SELECT id FROM events WHERE player_seq = $2 AND name = $3 AND timestamp_us = $5 "
         "AND body = $4 LIMIT 1), "
         "ins AS (INSERT INTO events (id, player_seq, name, body, timestamp_us, received_us) "
         "SELECT $1, $2, $3, $4, $5, $6 WHERE NOT EXISTS (SELECT 1 FROM found) RETURNING id) "
         "SELECT id FROM found UNION ALL SELECT id FROM ins"},
        {"prune_events", "DELETE FROM events WHERE received_us < $1"},
        {"register_push_token",
         "INSERT INTO push_tokens AS t (token, player_seq, registered_us) VALUES ($1, $2, $3) "
         "ON CONFLICT (token) DO UPDATE SET registered_us = CASE WHEN t.player_seq = EXCLUDED.player_seq "
         "THEN t.registered_us ELSE EXCLUDED.registered_us END, player_seq = EXCLUDED.player_seq"},
        {"add_push_message",
         "INSERT INTO push_messages (player_seq, sender, title, body, sent_us) VALUES ($1::bigint, $2, $3, $4, $5) "
         "RETURNING id"},
        {"push_messages_for",
         "SELECT m.id, m.sender, m.title, m.body, m.sent_us FROM push_messages m "
         "JOIN push_tokens t ON t.token = $1 AND t.player_seq = $2 "
         "WHERE m.id > $3 AND (m.player_seq = t.player_seq OR (m.player_seq IS NULL AND m.sent_us >= t.registered_us)) "
         "ORDER BY m.id LIMIT $4"},
        {"events",
         "SELECT id, name, body, timestamp_us, received_us FROM events WHERE player_seq = $1 ORDER BY received_us, id"},
        {"delete_player", "DELETE FROM players WHERE id = $1 RETURNING seq"},
        {"import_players",
         "INSERT INTO players (id, display_name, display_name_key, avatar_url, username, username_key, email, "
         "email_key, password_hash, origination, created_us, last_login_us) "
         "SELECT * FROM unnest($1::text[], $2::text[], $3::text[], $4::text[], $5::text[], $6::text[], $7::text[], "
         "$8::text[], $9::text[], $10::text[], $11::bigint[], $12::bigint[]) RETURNING seq, id"},
        {"import_identities",
         "INSERT INTO identities (kind, key, player_seq, linked_us, used_us) "
         "SELECT * FROM unnest($1::text[], $2::text[], $3::bigint[], $4::bigint[], $5::bigint[])"},
        {"import_stats",
         "INSERT INTO statistics (player_seq, name, value, version, reached_us) "
         "SELECT * FROM unnest($1::bigint[], $2::text[], $3::int[], $4::int[], $5::bigint[])"},
        {"import_events",
         "INSERT INTO events (id, player_seq, name, body, timestamp_us, received_us) "
         "SELECT * FROM unnest($1::text[], $2::bigint[], $3::text[], $4::text[], $5::bigint[], $6::bigint[])"},
    };
    return all;
}

Player ReadPlayer(const Result& r, int row) {
    Player p;
    p.seq = r.Int(row, 0);
    p.id = r.Text(row, 1);
    p.displayName = r.Text(row, 2);
    p.avatarUrl = r.Text(row, 3);
    p.username = r.Text(row, 4);
    p.email = r.Text(row, 5);
    p.origination = r.Text(row, 6);
    p.createdUs = r.Int(row, 7);
    p.lastLoginUs = r.Int(row, 8);
    return p;
}

std::optional<std::string> OrNull(const std::string& s) {
    if (s.empty()) return std::nullopt;
    return s;
}

// Signals that a race with another server was lost: the whole operation runs again.
struct Retry {};
// A new identity was created by another server at the same moment: sign in to that account.
struct LostRace {};

}  // namespace

// A connection borrowed from the pool for one operation.
class PostgresStore::Lease {
public:
    explicit Lease(PostgresStore& s) : store_(s), c_(s.Acquire()) {}
    ~Lease() { store_.Release(std::move(c_)); }
    Connection& operator*() { return *c_; }
    Connection* operator->() { return c_.get(); }

private:
    PostgresStore& store_;
    std::unique_ptr<Connection> c_;
};

namespace {
// Runs `body` in a transaction, again (up to a few times) when it loses a race or a
// serialisation conflict.
template <class F>
auto Transaction(Connection& c, F&& body) {
    for (int attempt = 0;; ++attempt) {
        c.Exec("BEGIN");
        try {
            auto out = body(c);
            c.Exec("COMMIT");
            return out;
        } catch (const Retry&) {
            c.Exec("ROLLBACK");
            if (attempt >= 5)
                throw StoreError(StoreError::Kind::Unavailable, "PostgreSQL: too many conflicting writers");
        } catch (...) {
            if (c.Healthy()) PQclear(PQexec(c.handle(), "ROLLBACK"));
            throw;
        }
    }
}
}  // namespace

PostgresStore::PostgresStore(std::string url, const StoreOptions& options) : url_(std::move(url)), options_(options) {
    if (options_.connections < 1) options_.connections = 1;
    // The schema must exist before statements that name its tables can be prepared.
    {
        Connection setup(url_, {});
        CreateSchema(setup);
        PGresult* r = PQexec(setup.handle(), "SELECT current_schema()");
        std::string schema = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? PQgetvalue(r, 0, 0) : "public";
        PQclear(r);
        channel_ = "dronvik_";
        for (char ch : schema)
            channel_ += (std::isalnum(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch)) : '_');
        channel_.resize(std::min<size_t>(channel_.size(), 63));
    }
    idle_.push_back(std::make_unique<Connection>(url_, Statements()));
    open_ = 1;
    markerTag_ = NewPlayerId();
}

PostgresStore::~PostgresStore() {
    SetChangeListener(nullptr);
    std::lock_guard lock(poolMutex_);
    idle_.clear();
}

std::string PostgresStore::Describe() const {
    // The address without a password.
    PQconninfoOption* opts = PQconninfoParse(url_.c_str(), nullptr);
    std::string host, db;
    for (PQconninfoOption* o = opts; o && o->keyword; ++o) {
        if (!o->val) continue;
        if (std::string_view(o->keyword) == "host") host = o->val;
        if (std::string_view(o->keyword) == "dbname") db = o->val;
    }
    PQconninfoFree(opts);
    return fmt::format("PostgreSQL {} on {}", db.empty() ? "(default database)" : db,
                       host.empty() ? "(default host)" : host);
}

std::unique_ptr<Connection> PostgresStore::Acquire() {
    std::unique_lock lock(poolMutex_);
    for (;;) {
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        if (open_ < options_.connections) {
            ++open_;
            lock.unlock();
            try {
                return std::make_unique<Connection>(url_, Statements());
            } catch (...) {
                std::lock_guard relock(poolMutex_);
                --open_;
                throw;
            }
        }
        poolReady_.wait(lock);
    }
}

void PostgresStore::Release(std::unique_ptr<Connection> c) {
    {
        std::lock_guard lock(poolMutex_);
        // A broken connection, or one left inside a transaction, is closed; the next use opens a new one.
        if (c && c->Healthy() && PQtransactionStatus(c->handle()) == PQTRANS_IDLE)
            idle_.push_back(std::move(c));
        else
            --open_;
    }
    poolReady_.notify_one();
}

void PostgresStore::CreateSchema(Connection& c) {
    Transaction(c, [&](Connection& db) {
        db.Exec(SCHEMA);
        PGresult* r = PQexecParams(db.handle(), "SELECT value FROM meta WHERE key = 'title_id'", 0, nullptr, nullptr,
                                   nullptr, nullptr, 0);
        const bool have = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
        const std::string stored = have ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        if (have) {
            if (!options_.titleId.empty() && stored != options_.titleId)
                throw StoreError(StoreError::Kind::Corrupt,
                                 fmt::format("the database belongs to title '{}', not '{}'", stored, options_.titleId));
            return 0;
        }
        if (options_.titleId.empty())
            throw StoreError(StoreError::Kind::Other, "the database is not one of this service");
        const char* values[2] = {options_.titleId.c_str(), nullptr};
        const std::string version = std::to_string(SCHEMA_VERSION);
        values[1] = version.c_str();
        PGresult* w =
            PQexecParams(db.handle(), "INSERT INTO meta (key, value) VALUES ('title_id', $1), ('schema_version', $2)",
                         2, nullptr, values, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(w) == PGRES_COMMAND_OK;
        PQclear(w);
        if (!ok) throw StoreError(StoreError::Kind::Other, "PostgreSQL: cannot write the title id");
        return 0;
    });
}

SignInOutcome PostgresStore::SignInWithIdentity(IdentityKind kind, std::string_view key, bool create,
                                                const SessionGrant& session, int64_t nowUs) {
    const std::string kindName(IdentityKindName(kind));
    Lease c(*this);
    for (int attempt = 0; attempt < 6; ++attempt) {
        const uint64_t stamp = sessions_.Stamp();
        Result r = c->Run("sign_in_existing", {kindName, key, nowUs, session.ticketHash, session.expiresUs});
        if (r.Rows() == 1) {
            Player p = ReadPlayer(r, 0);
            RememberSession(session, p, stamp);
            return {true, false, std::move(p)};
        }
        if (!create) return {};
        // A new player. Another server may create the same identity at the same moment: the
        // identity's key decides, and the loser signs in to the winner's account.
        try {
            Transaction(*c, [&](Connection& db) {
                int64_t seq = 0;
                for (int tries = 0; seq == 0; ++tries) {
                    Result p = db.Run("insert_player", {NewPlayerId(), kindName, nowUs});
                    if (p.Rows() == 1) seq = p.Int(0, 0);
                    if (tries > 8) throw StoreError(StoreError::Kind::Other, "could not draw a free player id");
                }
                if (db.Run("insert_identity", {kindName, key, seq, nowUs}).Affected() == 0) throw LostRace{};
                return 0;
            });
        } catch (const LostRace&) {
            continue;  // the new player was rolled back; sign in to the other one
        }
        const uint64_t againStamp = sessions_.Stamp();
        Result again = c->Run("sign_in_existing", {kindName, key, nowUs, session.ticketHash, session.expiresUs});
        if (again.Rows() == 1) {
            Player p = ReadPlayer(again, 0);
            RememberSession(session, p, againStamp);
            p.lastLoginUs = 0;  // the sign-in just made is the first
            return {true, true, p};
        }
    }
    throw StoreError(StoreError::Kind::Unavailable, "PostgreSQL: the sign-in kept losing races");
}

std::optional<Player> PostgresStore::SignInPlayer(int64_t seq, const SessionGrant& session, int64_t nowUs) {
    Lease c(*this);
    const uint64_t stamp = sessions_.Stamp();
    Result r = c->Run("sign_in_player", {seq, nowUs, session.ticketHash, session.expiresUs});
    if (r.Rows() != 1) return std::nullopt;
    Player p = ReadPlayer(r, 0);
    RememberSession(session, p, stamp);
    return p;
}

void PostgresStore::RememberSession(const SessionGrant& session, const Player& player, uint64_t stamp) {
    if (following_.load(std::memory_order_acquire))
        sessions_.Put(session.ticketHash, SessionRecord{player.seq, player.id, session.expiresUs}, stamp);
}

std::optional<SessionRecord> PostgresStore::FindSession(std::string_view ticketHash) {
    const std::string key(ticketHash);
    const bool following = following_.load(std::memory_order_acquire);
    if (following)
        if (auto hit = sessions_.Get(key)) return hit;
    const uint64_t stamp = sessions_.Stamp();
    Lease c(*this);
    Result r = c->Run("find_session", {ticketHash});
    if (r.Rows() != 1) return std::nullopt;
    SessionRecord found{r.Int(0, 0), r.Text(0, 1), r.Int(0, 2)};
    if (following) sessions_.Put(key, found, stamp);
    return found;
}

int64_t PostgresStore::PruneSessions(int64_t nowUs) {
    Lease c(*this);
    const int64_t removed = c->Run("prune_sessions", {nowUs}).Affected();
    if (removed > 0) sessions_.Clear();
    return removed;
}

std::optional<Player> PostgresStore::GetPlayer(int64_t seq) {
    Lease c(*this);
    Result r = c->Run("player_by_seq", {seq});
    if (r.Rows() != 1) return std::nullopt;
    return ReadPlayer(r, 0);
}

std::optional<Player> PostgresStore::FindPlayerById(std::string_view playerId) {
    Lease c(*this);
    Result r = c->Run("player_by_id", {playerId});
    if (r.Rows() != 1) return std::nullopt;
    return ReadPlayer(r, 0);
}

std::vector<Player> PostgresStore::GetPlayers(std::span<const int64_t> seqs) {
    std::vector<Player> out;
    if (seqs.empty()) return out;
    Lease c(*this);
    Result r = c->Run("players", {pg::ArrayLiteral(std::vector<int64_t>(seqs.begin(), seqs.end()))});
    for (int i = 0; i < r.Rows(); ++i) out.push_back(ReadPlayer(r, i));
    return out;
}

std::vector<PlayerProfile> PostgresStore::GetProfiles(std::span<const int64_t> seqs) {
    std::vector<PlayerProfile> out;
    std::vector<int64_t> missing;
    const bool following = following_.load(std::memory_order_acquire);
    for (int64_t seq : seqs) {
        if (auto hit = following ? profiles_.Get(seq) : std::nullopt)
            out.push_back(std::move(*hit));
        else
            missing.push_back(seq);
    }
    if (missing.empty()) return out;
    const uint64_t stamp = profiles_.Stamp();
    for (Player& p : GetPlayers(missing)) {
        PlayerProfile profile{p.seq, std::move(p.id), std::move(p.displayName), std::move(p.avatarUrl)};
        if (following) profiles_.Put(profile.seq, profile, stamp);
        out.push_back(std::move(profile));
    }
    return out;
}

void PostgresStore::ForgetProfile(int64_t seq) {
    profiles_.Erase(seq);
    Lease c(*this);
    Announce(*c, nlohmann::json({{"k", "p"}, {"seq", seq}}).dump());
}

std::vector<LinkedIdentity> PostgresStore::GetIdentities(int64_t seq) {
    Lease c(*this);
    Result r = c->Run("identities", {seq});
    std::vector<LinkedIdentity> out;
    for (int i = 0; i < r.Rows(); ++i)
        if (auto kind = IdentityKindFromName(r.Text(i, 0)))
            out.push_back({*kind, r.Text(i, 1), r.Int(i, 2), r.Int(i, 3)});
    return out;
}

Store::LinkStatus PostgresStore::LinkIdentity(int64_t seq, IdentityKind kind, std::string_view key, bool force,
                                              int64_t nowUs) {
    const std::string kindName(IdentityKindName(kind));
    Lease c(*this);
    return Transaction(*c, [&](Connection& db) {
        Result holder = db.Run("identity_holder", {kindName, key});
        if (holder.Rows() == 1) {
            if (holder.Int(0, 0) == seq) return LinkStatus::Linked;
            if (!force) return LinkStatus::ClaimedByOther;
            db.Run("delete_identity", {kindName, key});
        }
        if (kind != IdentityKind::AndroidDevice) db.Run("delete_own_kind", {seq, kindName});
        if (db.Run("insert_identity", {kindName, key, seq, nowUs}).Affected() == 0) throw Retry{};
        return LinkStatus::Linked;
    });
}

Store::UnlinkStatus PostgresStore::UnlinkIdentity(int64_t seq, IdentityKind kind, std::optional<std::string_view> key) {
    const std::string kindName(IdentityKindName(kind));
    Lease c(*this);
    return Transaction(*c, [&](Connection& db) {
        std::string target;
        if (key) {
            if (db.Run("identity_here", {kindName, *key, seq}).Rows() == 0)
                return db.Run("has_kind", {seq, kindName}).Rows() > 0 ? UnlinkStatus::NotLinkedHere
                                                                      : UnlinkStatus::NoneOfKind;
            target = std::string(*key);
        } else {
            Result last = db.Run("last_used", {seq, kindName});
            if (last.Rows() == 0) return UnlinkStatus::NoneOfKind;
            target = last.Text(0, 0);
        }
        db.Run("delete_identity", {kindName, target});
        return UnlinkStatus::Unlinked;
    });
}

Store::CredentialStatus PostgresStore::AddCredentials(int64_t seq, std::string_view username,
                                                      std::string_view usernameKey, std::string_view email,
                                                      std::string_view emailKey, std::string_view passwordHash) {
    Lease c(*this);
    return Transaction(*c, [&](Connection& db) {
        Result has = db.Run("has_credentials", {seq});
        if (has.Rows() != 1) throw StoreError(StoreError::Kind::Other, "the player no longer exists");
        if (has.Text(0, 0) == "t") return CredentialStatus::AlreadyHasOne;
        pg::SqlFailure f;
        if (db.Try("set_credentials", {seq, username, usernameKey, email, emailKey, passwordHash}, f))
            return CredentialStatus::Added;
        if (f.state != "23505") pg::Fail(f, "set_credentials");
        db.Exec("ROLLBACK");
        db.Exec("BEGIN");  // the transaction helper commits an empty transaction
        return f.constraint.find("email") != std::string::npos ? CredentialStatus::EmailTaken
                                                               : CredentialStatus::UsernameTaken;
    });
}

std::optional<Store::Credentials> PostgresStore::FindCredentialsByEmail(std::string_view emailKey) {
    Lease c(*this);
    Result r = c->Run("credentials_by_email", {emailKey});
    if (r.Rows() != 1) return std::nullopt;
    return Credentials{r.Int(0, 0), r.Text(0, 1)};
}

void PostgresStore::UpdatePasswordHash(int64_t seq, std::string_view passwordHash) {
    Lease c(*this);
    c->Run("set_password", {seq, passwordHash});
}

Store::NameStatus PostgresStore::SetDisplayName(int64_t seq, std::string_view name, std::string_view nameKey) {
    {
        Lease c(*this);
        pg::SqlFailure f;
        if (!c->Try("set_name", {seq, name, nameKey}, f)) {
            if (f.state == "23505") return NameStatus::Taken;
            pg::Fail(f, "set_name");
        }
    }
    ForgetProfile(seq);
    return NameStatus::Set;
}

void PostgresStore::SetAvatarUrl(int64_t seq, std::string_view url) {
    {
        Lease c(*this);
        if (url.empty())
            c->Run("set_avatar", {seq, std::nullopt});
        else
            c->Run("set_avatar", {seq, url});
    }
    ForgetProfile(seq);
}

std::vector<Statistic> PostgresStore::GetStatistics(int64_t seq) {
    Lease c(*this);
    Result r = c->Run("stats", {seq});
    std::vector<Statistic> out;
    for (int i = 0; i < r.Rows(); ++i)
        out.push_back(
            {r.Text(i, 0), static_cast<int32_t>(r.Int(i, 1)), static_cast<uint32_t>(r.Int(i, 2)), r.Int(i, 3)});
    return out;
}

std::vector<std::pair<int64_t, Statistic>> PostgresStore::GetStatisticsOf(std::span<const int64_t> seqs) {
    std::vector<std::pair<int64_t, Statistic>> out;
    if (seqs.empty()) return out;
    Lease c(*this);
    Result r = c->Run("stats_of", {pg::ArrayLiteral(std::vector<int64_t>(seqs.begin(), seqs.end()))});
    for (int i = 0; i < r.Rows(); ++i)
        out.push_back(
            {r.Int(i, 0),
             {r.Text(i, 1), static_cast<int32_t>(r.Int(i, 2)), static_cast<uint32_t>(r.Int(i, 3)), r.Int(i, 4)}});
    return out;
}

std::vector<Statistic> PostgresStore::MergeStatisticsMax(int64_t seq, std::span<const NamedValue> values, int64_t nowUs,
                                                         const EventRecord* event) {
    std::vector<std::optional<std::string>> names;
    std::vector<int64_t> numbers;
    for (const NamedValue& v : values) {
        names.emplace_back(v.name);
        numbers.push_back(v.value);
    }
    Lease c(*this);
    Result r = c->Run(
        "merge_stats",
        {seq, pg::ArrayLiteral(names), pg::ArrayLiteral(numbers), nowUs, event ? Param(event->id) : Param(std::nullopt),
         event ? Param(event->name) : Param(std::nullopt), event ? Param(event->bodyJson) : Param(std::nullopt),
         event ? Param(event->timestampUs) : Param(std::nullopt)});
    std::vector<Statistic> out;
    nlohmann::json stats = nlohmann::json::array();
    for (int i = 0; i < r.Rows(); ++i) {
        out.push_back(
            {r.Text(i, 0), static_cast<int32_t>(r.Int(i, 1)), static_cast<uint32_t>(r.Int(i, 2)), r.Int(i, 3)});
        stats.push_back({out.back().name, out.back().value, out.back().version, out.back().reachedUs});
    }
    if (r.Rows() > 0)
        Announce(*c, nlohmann::json({{"k", "s"}, {"seq", seq}, {"id", r.Text(0, 4)}, {"stats", stats}}).dump());
    return out;
}

void PostgresStore::Announce(Connection& c, const std::string& payload) {
    // The change itself is committed: a server that dies before announcing it leaves the others
    // to see it at their next load of the board.
    pg::SqlFailure f;
    if (!c.Try("notify", {channel_, payload}, f)) log::Warning("PostgreSQL: a change was not announced: {}", f.message);
}

std::vector<BoardRow> PostgresStore::LoadBoard(std::string_view statisticName) {
    Lease c(*this);
    // Rows one at a time: a board of millions would otherwise sit in memory twice.
    const std::string name(statisticName);
    const char* values[1] = {name.c_str()};
    if (!PQsendQueryPrepared(c->handle(), "load_board", 1, values, nullptr, nullptr, 0) ||
        !PQsetSingleRowMode(c->handle()))
        pg::Fail({"", "", PQerrorMessage(c->handle())}, "load_board");
    std::vector<BoardRow> out;
    pg::SqlFailure failure;
    while (PGresult* r = PQgetResult(c->handle())) {
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_SINGLE_TUPLE) {
            Result row(r);
            out.push_back({row.Int(0, 0), row.Text(0, 1), static_cast<int32_t>(row.Int(0, 2)), row.Int(0, 3)});
        } else {
            if (status != PGRES_TUPLES_OK && failure.message.empty()) {
                if (const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE)) failure.state = s;
                failure.message = PQresultErrorMessage(r);
            }
            PQclear(r);
        }
    }
    if (!failure.message.empty()) pg::Fail(failure, "load_board");
    return out;
}

void PostgresStore::WriteEvent(int64_t seq, const EventRecord& e, int64_t nowUs) {
    Lease c(*this);
    c->Run("write_event", {e.id, seq, e.name, e.bodyJson, e.timestampUs, nowUs});
}

std::string PostgresStore::WriteEventOnce(int64_t seq, const EventRecord& e, int64_t nowUs) {
    Lease c(*this);
    Result r = c->Run("write_event_once", {e.id, seq, e.name, e.bodyJson, e.timestampUs, nowUs});
    return r.Rows() > 0 ? r.Text(0, 0) : e.id;
}

int64_t PostgresStore::PruneEvents(int64_t olderThanUs) {
    Lease c(*this);
    return c->Run("prune_events", {olderThanUs}).Affected();
}

void PostgresStore::RegisterPushToken(int64_t seq, std::string_view token, int64_t nowUs) {
    Lease c(*this);
    c->Run("register_push_token", {token, seq, nowUs});
}

int64_t PostgresStore::AddPushMessage(std::optional<int64_t> seq, const PushMessage& m) {
    Lease c(*this);
    Result r = seq ? c->Run("add_push_message", {*seq, m.sender, m.title, m.body, m.sentUs})
                   : c->Run("add_push_message", {std::nullopt, m.sender, m.title, m.body, m.sentUs});
    return r.Int(0, 0);
}

std::vector<PushMessage> PostgresStore::PushMessagesFor(int64_t seq, std::string_view token, int64_t afterId,
                                                        int limit) {
    Lease c(*this);
    Result r = c->Run("push_messages_for", {token, seq, afterId, static_cast<int64_t>(limit)});
    std::vector<PushMessage> out;
    for (int i = 0; i < r.Rows(); ++i)
        out.push_back({r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 3), r.Int(i, 4)});
    return out;
}

bool PostgresStore::DeletePlayer(std::string_view playerId) {
    Lease c(*this);
    Result r = c->Run("delete_player", {playerId});
    if (r.Rows() == 0) return false;
    sessions_.Clear();  // its sessions went with it
    profiles_.Erase(r.Int(0, 0));
    Announce(*c, nlohmann::json({{"k", "d"}, {"seq", r.Int(0, 0)}, {"id", std::string(playerId)}}).dump());
    return true;
}

std::optional<PlayerData> PostgresStore::ExportPlayer(std::string_view playerId) {
    Lease c(*this);
    // One snapshot for every part of the player.
    c->Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
        std::optional<PlayerData> out;
        Result p = c->Run("player_by_id", {playerId});
        if (p.Rows() == 1) {
            PlayerData d;
            d.player = ReadPlayer(p, 0);
            const int64_t seq = d.player.seq;
            Result h = c->Run("password_hash", {seq});
            if (h.Rows() == 1 && !h.IsNull(0, 0)) d.passwordHash = h.Text(0, 0);
            Result i = c->Run("identities", {seq});
            for (int n = 0; n < i.Rows(); ++n)
                if (auto kind = IdentityKindFromName(i.Text(n, 0)))
                    d.identities.push_back({*kind, i.Text(n, 1), i.Int(n, 2), i.Int(n, 3)});
            Result s = c->Run("stats", {seq});
            for (int n = 0; n < s.Rows(); ++n)
                d.statistics.push_back(
                    {s.Text(n, 0), static_cast<int32_t>(s.Int(n, 1)), static_cast<uint32_t>(s.Int(n, 2)), s.Int(n, 3)});
            Result e = c->Run("events", {seq});
            for (int n = 0; n < e.Rows(); ++n)
                d.events.push_back({{e.Text(n, 0), e.Text(n, 1), e.Text(n, 2), e.Int(n, 3)}, e.Int(n, 4)});
            out = std::move(d);
        }
        c->Exec("COMMIT");
        return out;
    } catch (...) {
        if (c->Healthy()) PQclear(PQexec(c->handle(), "ROLLBACK"));
        throw;
    }
}

void PostgresStore::ImportPlayers(std::span<const PlayerData> players) {
    if (players.empty()) return;
    Lease c(*this);
    Transaction(*c, [&](Connection& db) {
        std::vector<std::optional<std::string>> cols[10];
        std::vector<int64_t> created, lastLogin;
        for (const PlayerData& d : players) {
            const Player& p = d.player;
            const std::optional<std::string> row[10] = {p.id,
                                                        OrNull(p.displayName),
                                                        OrNull(FoldKey(p.displayName)),
                                                        OrNull(p.avatarUrl),
                                                        OrNull(p.username),
                                                        OrNull(FoldKey(p.username)),
                                                        OrNull(p.email),
                                                        OrNull(FoldKey(p.email)),
                                                        OrNull(d.passwordHash),
                                                        p.origination};
            for (int i = 0; i < 10; ++i) cols[i].push_back(row[i]);
            created.push_back(p.createdUs);
            lastLogin.push_back(p.lastLoginUs);
        }
        Result inserted = db.Run("import_players",
                                 {pg::ArrayLiteral(cols[0]), pg::ArrayLiteral(cols[1]), pg::ArrayLiteral(cols[2]),
                                  pg::ArrayLiteral(cols[3]), pg::ArrayLiteral(cols[4]), pg::ArrayLiteral(cols[5]),
                                  pg::ArrayLiteral(cols[6]), pg::ArrayLiteral(cols[7]), pg::ArrayLiteral(cols[8]),
                                  pg::ArrayLiteral(cols[9]), pg::ArrayLiteral(created), pg::ArrayLiteral(lastLogin)});
        std::map<std::string, int64_t> seqOf;
        for (int i = 0; i < inserted.Rows(); ++i) seqOf[inserted.Text(i, 1)] = inserted.Int(i, 0);
        std::vector<std::optional<std::string>> kinds, keys, statNames, eventIds, eventNames, bodies;
        std::vector<int64_t> idSeq, linked, used, statSeq, statValue, statVersion, reached, eventSeq, stamps, received;
        for (const PlayerData& d : players) {
            const int64_t seq = seqOf.at(d.player.id);
            for (const LinkedIdentity& i : d.identities) {
                kinds.emplace_back(std::string(IdentityKindName(i.kind)));
                keys.emplace_back(i.key);
                idSeq.push_back(seq);
                linked.push_back(i.linkedUs);
                used.push_back(i.usedUs);
            }
            for (const Statistic& s : d.statistics) {
                statSeq.push_back(seq);
                statNames.emplace_back(s.name);
                statValue.push_back(s.value);
                statVersion.push_back(s.version);
                reached.push_back(s.reachedUs);
            }
            for (const StoredEvent& e : d.events) {
                eventIds.emplace_back(e.event.id);
                eventSeq.push_back(seq);
                eventNames.emplace_back(e.event.name);
                bodies.emplace_back(e.event.bodyJson);
                stamps.push_back(e.event.timestampUs);
                received.push_back(e.receivedUs);
            }
        }
        if (!kinds.empty())
            db.Run("import_identities", {pg::ArrayLiteral(kinds), pg::ArrayLiteral(keys), pg::ArrayLiteral(idSeq),
                                         pg::ArrayLiteral(linked), pg::ArrayLiteral(used)});
        if (!statSeq.empty())
            db.Run("import_stats", {pg::ArrayLiteral(statSeq), pg::ArrayLiteral(statNames), pg::ArrayLiteral(statValue),
                                    pg::ArrayLiteral(statVersion), pg::ArrayLiteral(reached)});
        if (!eventIds.empty())
            db.Run("import_events",
                   {pg::ArrayLiteral(eventIds), pg::ArrayLiteral(eventSeq), pg::ArrayLiteral(eventNames),
                    pg::ArrayLiteral(bodies), pg::ArrayLiteral(stamps), pg::ArrayLiteral(received)});
        return 0;
    });
}

void PostgresStore::SetChangeListener(std::function<void(const StoreChange&)> listener) {
    if (listenThread_.joinable()) {
        stopListening_ = true;
        listenThread_.join();
    }
    {
        std::lock_guard lock(listenerMutex_);
        listener_ = std::move(listener);
    }
    if (!listener_) return;
    stopListening_ = false;
    listening_ = false;
    listenThread_ = std::thread([this] { Listen(); });
    // A board loaded before the channel listens could miss a change made meanwhile: wait for it
    // (a database that does not answer at all is reported by the listener and retried there).
    std::unique_lock lock(listenerMutex_);
    if (!listeningChanged_.wait_for(lock, std::chrono::seconds(10), [this] { return listening_; })) {
        log::Warning("leaderboard changes of other servers: not listening yet; going on");
        startedDeaf_ = true;  // the boards reload once the channel listens
    }
}

bool PostgresStore::CatchUpWithChanges(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!listenThread_.joinable()) return true;  // nobody follows the changes
    uint64_t marker;
    {
        std::unique_lock lock(listenerMutex_);
        if (!listeningChanged_.wait_until(lock, deadline, [this] { return listening_; })) return false;
        marker = ++markersSent_;
    }
    {
        Lease c(*this);
        pg::SqlFailure f;
        const std::string payload = nlohmann::json({{"k", "m"}, {"tag", markerTag_}, {"n", marker}}).dump();
        if (!c->Try("notify", {channel_, payload}, f)) return false;
    }
    std::unique_lock lock(listenerMutex_);
    return listeningChanged_.wait_until(lock, deadline, [&] { return markersSeen_ >= marker; });
}

void PostgresStore::Listen() {
    bool first = true;
    while (!stopListening_) {
        PGconn* conn = PQconnectdb(url_.c_str());
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        const std::string listen = "LISTEN " + channel_;
        PGresult* r = PQstatus(conn) == CONNECTION_OK ? PQexec(conn, listen.c_str()) : nullptr;
        const bool listening = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!listening) {
            log::Warning("leaderboard changes of other servers: cannot listen ({}); trying again",
                         PQerrorMessage(conn));
            PQfinish(conn);
            for (int i = 0; i < 20 && !stopListening_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        {
            std::lock_guard lock(listenerMutex_);
            // What is kept in memory may have missed changes too.
            sessions_.Clear();
            profiles_.Clear();
            following_ = true;
            // Changes may have been missed while the channel was down (or before it first
            // listened, when the store went on without it): the boards load again.
            if ((!first || startedDeaf_) && listener_) listener_({StoreChange::Kind::Resync, 0, {}, {}});
            startedDeaf_ = false;
            listening_ = true;
        }
        listeningChanged_.notify_all();
        first = false;
        while (!stopListening_ && PQstatus(conn) == CONNECTION_OK) {
            pollfd p{PQsocket(conn), POLLIN, 0};
            if (poll(&p, 1, 200) < 0) break;
            if (!PQconsumeInput(conn)) break;
            while (PGnotify* n = PQnotifies(conn)) {
                const auto j = nlohmann::json::parse(n->extra ? n->extra : "", nullptr, false);
                PQfreemem(n);
                if (!j.is_object()) continue;
                std::lock_guard lock(listenerMutex_);
                if (j.value("k", "") == "m") {  // a marker: every change before it has been handled
                    if (j.value("tag", "") == markerTag_)
                        markersSeen_ = std::max(markersSeen_, j.value("n", uint64_t{0}));
                    listeningChanged_.notify_all();
                    continue;
                }
                const int64_t seq = j.value("seq", int64_t{0});
                const std::string kind = j.value("k", "");
                if (kind == "p") {  // a new name or avatar
                    profiles_.Erase(seq);
                    continue;
                }
                if (kind == "d") {
                    sessions_.Clear();
                    profiles_.Erase(seq);
                }
                if (!listener_) continue;
                const std::string id = j.value("id", std::string());
                if (kind == "d") {
                    listener_({StoreChange::Kind::PlayerDeleted, seq, id, {}});
                } else if (j.contains("stats") && j["stats"].is_array()) {
                    for (const auto& s : j["stats"]) {
                        if (!s.is_array() || s.size() != 4 || !s[0].is_string() || !s[1].is_number_integer() ||
                            !s[2].is_number_integer() || !s[3].is_number_integer())
                            continue;
                        Statistic st{s[0].get<std::string>(), s[1].get<int32_t>(), s[2].get<uint32_t>(),
                                     s[3].get<int64_t>()};
                        listener_({StoreChange::Kind::Statistic, seq, id, st});
                    }
                }
            }
        }
        {
            std::lock_guard lock(listenerMutex_);
            following_ = false;
            listening_ = false;
        }
        PQfinish(conn);
    }
}

}  // namespace dv::server
