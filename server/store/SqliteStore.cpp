#include "server/store/SqliteStore.h"

#include "server/store/PlayerIds.h"
#include "server/store/SqliteDb.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <type_traits>

namespace dv::server {

using sqlite::Connection;
using sqlite::Statement;

namespace {

constexpr int SCHEMA_VERSION = 1;

constexpr const char* SCHEMA = R"SQL(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS players (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  display_name TEXT, display_name_key TEXT UNIQUE,
  avatar_url TEXT,
  username TEXT, username_key TEXT UNIQUE,
  email TEXT, email_key TEXT UNIQUE,
  password_hash TEXT,
  origination TEXT NOT NULL,
  created_us INTEGER NOT NULL,
  last_login_us INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS identities (
  kind TEXT NOT NULL, key TEXT NOT NULL,
  player_seq INTEGER NOT NULL REFERENCES players(seq) ON DELETE CASCADE,
  linked_us INTEGER NOT NULL, used_us INTEGER NOT NULL,
  PRIMARY KEY (kind, key)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS identities_by_player ON identities(player_seq);
CREATE TABLE IF NOT EXISTS sessions (
  ticket_hash TEXT PRIMARY KEY,
  player_seq INTEGER NOT NULL REFERENCES players(seq) ON DELETE CASCADE,
  expires_us INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sessions_by_player ON sessions(player_seq);
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_us);
CREATE TABLE IF NOT EXISTS statistics (
  player_seq INTEGER NOT NULL REFERENCES players(seq) ON DELETE CASCADE,
  name TEXT NOT NULL, value INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 0,
  reached_us INTEGER NOT NULL,
  PRIMARY KEY (player_seq, name)) WITHOUT ROWID;
-- A board is read whole, once, when it is first asked for: no index on the name, which every
-- upload would pay for.
DROP INDEX IF EXISTS statistics_by_name;
-- Event ids are 128 random bits: unique as made, with no index to keep.
CREATE TABLE IF NOT EXISTS events (
  id TEXT NOT NULL,
  player_seq INTEGER NOT NULL REFERENCES players(seq) ON DELETE CASCADE,
  name TEXT NOT NULL, body TEXT NOT NULL,
  timestamp_us INTEGER NOT NULL, received_us INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS events_by_player ON events(player_seq);
CREATE INDEX IF NOT EXISTS events_by_received ON events(received_us);
CREATE TABLE IF NOT EXISTS push_tokens (
  token TEXT PRIMARY KEY,
  player_seq INTEGER NOT NULL REFERENCES players(seq) ON DELETE CASCADE,
  registered_us INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS push_tokens_by_player ON push_tokens(player_seq);
-- A message without a player is everyone's.
CREATE TABLE IF NOT EXISTS push_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player_seq INTEGER REFERENCES players(seq) ON DELETE CASCADE,
  sender TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL,
  sent_us INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS push_messages_by_player ON push_messages(player_seq, id);
)SQL";

Player ReadPlayer(const Statement& s, int first = 0) {
    Player p;
    p.seq = s.Int(first);
    p.id = s.Text(first + 1);
    p.displayName = s.Text(first + 2);
    p.avatarUrl = s.Text(first + 3);
    p.username = s.Text(first + 4);
    p.email = s.Text(first + 5);
    p.origination = s.Text(first + 6);
    p.createdUs = s.Int(first + 7);
    p.lastLoginUs = s.Int(first + 8);
    return p;
}

std::string SeqArray(std::span<const int64_t> seqs) {
    std::string out = "[";
    for (size_t i = 0; i < seqs.size(); ++i) out += fmt::format("{}{}", i ? "," : "", seqs[i]);
    return out + "]";
}

// SQL texts live here as literals: the connection caches prepared statements by their address.
#define PLAYER_SELECT \
    "SELECT seq, id, display_name, avatar_url, username, email, origination, created_us, last_login_us FROM players "

}  // namespace

// A connection borrowed from the pool for the length of one operation.
class SqliteStore::Lease {
public:
    explicit Lease(SqliteStore& store) : store_(store), connection_(store.Acquire()) {}
    ~Lease() { store_.Release(std::move(connection_)); }
    Connection& db() { return *connection_; }

private:
    SqliteStore& store_;
    std::unique_ptr<Connection> connection_;
};

SqliteStore::SqliteStore(std::string path, const StoreOptions& options) : path_(std::move(path)), options_(options) {
    if (options_.connections < 1) options_.connections = 1;
    writer_ = std::make_unique<Connection>(path_, options_.sqliteFullSync);
    // Checkpoints run on a thread of their own, never inside a request's commit.
    writer_->Exec("PRAGMA wal_autocheckpoint=0");
    CreateSchema(*writer_, options_.titleId);
    writerThread_ = std::thread([this] { RunWrites(); });
    checkpointThread_ = std::thread([this] { RunCheckpoints(); });
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(writeMutex_);
        stopping_ = true;
    }
    writeReady_.notify_all();
    checkpointWake_.notify_all();
    writerThread_.join();
    checkpointThread_.join();
    {
        std::lock_guard lock(poolMutex_);
        idle_.clear();
    }
    // The last checkpoint folds the log into the database file and empties it.
    try {
        writer_->Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const StoreError&) {
    }
    writer_.reset();
}

// One write of a caller, run by the writer thread inside a group's transaction. Each has its own
// wake-up, so a finished group wakes only its own callers.
struct SqliteStore::WriteOp {
    std::function<void(Connection&)> run;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable finished;
};

template <class F>
auto SqliteStore::Write(F&& op) {
    using R = std::invoke_result_t<F&, Connection&>;
    std::optional<R> result;
    WriteOp w;
    w.run = [&](Connection& db) { result.emplace(op(db)); };
    {
        std::unique_lock lock(writeMutex_);
        if (stopping_) throw StoreError(StoreError::Kind::Unavailable, "the store is closing");
        writeQueue_.push_back(&w);
        writeReady_.notify_one();
        w.finished.wait(lock, [&] { return w.done; });
    }
    if (w.error) std::rethrow_exception(w.error);
    return std::move(*result);
}

// Group commit: every write waiting when the writer comes round goes into one transaction, each
// in a savepoint of its own, so one write's refusal undoes only that write. A write answers only
// once its group is committed; a failing commit (a full disk) fails the whole group.
void SqliteStore::RunWrites() {
    constexpr size_t MAX_GROUP = 256;
    for (;;) {
        std::vector<WriteOp*> group;
        {
            std::unique_lock lock(writeMutex_);
            writeReady_.wait(lock, [&] { return stopping_ || !writeQueue_.empty(); });
            if (writeQueue_.empty()) return;
            while (!writeQueue_.empty() && group.size() < MAX_GROUP) {
                group.push_back(writeQueue_.front());
                writeQueue_.pop_front();
            }
        }
        RunGroup(group);
        std::lock_guard lock(writeMutex_);
        for (WriteOp* w : group) {
            w->done = true;
            w->finished.notify_one();
        }
    }
}

void SqliteStore::RunGroup(const std::vector<WriteOp*>& group) {
    Connection& db = *writer_;
    auto failAll = [&](std::exception_ptr e) {
        for (WriteOp* w : group) w->error = e;
        if (sqlite3_get_autocommit(db.handle()) == 0) sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    };
    try {
        db.Exec("BEGIN IMMEDIATE");
    } catch (...) {
        failAll(std::current_exception());
        return;
    }
    for (WriteOp* w : group) {
        try {
            db.Exec("SAVEPOINT write");
            w->run(db);
            db.Exec("RELEASE write");
        } catch (const StoreError& e) {
            // A failure of the database (a full disk, an I/O error) may have ended the whole
            // transaction: the group fails as one.
            if (e.kind() != StoreError::Kind::Other || sqlite3_get_autocommit(db.handle()) != 0) {
                failAll(std::current_exception());
                return;
            }
            w->error = std::current_exception();
            sqlite3_exec(db.handle(), "ROLLBACK TO write; RELEASE write", nullptr, nullptr, nullptr);
        } catch (...) {
            w->error = std::current_exception();
            if (sqlite3_get_autocommit(db.handle()) != 0) {
                failAll(w->error);
                return;
            }
            sqlite3_exec(db.handle(), "ROLLBACK TO write; RELEASE write", nullptr, nullptr, nullptr);
        }
    }
    try {
        db.Exec("COMMIT");
    } catch (...) {
        failAll(std::current_exception());
    }
}

void SqliteStore::RunCheckpoints() {
    std::unique_ptr<Connection> c;
    std::unique_lock lock(writeMutex_);
    while (!checkpointWake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopping_; })) {
        lock.unlock();
        try {
            if (!c) c = std::make_unique<Connection>(path_, options_.sqliteFullSync);
            // PASSIVE copies what no reader still needs and waits for nobody.
            c->Exec("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const StoreError&) {
            c.reset();  // a full disk, say: the next round tries again
        }
        lock.lock();
    }
}

std::string SqliteStore::Describe() const { return fmt::format("SQLite {}", path_); }

std::unique_ptr<Connection> SqliteStore::Acquire() {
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
                return std::make_unique<Connection>(path_, options_.sqliteFullSync);
            } catch (...) {
                std::lock_guard relock(poolMutex_);
                --open_;
                throw;
            }
        }
        poolReady_.wait(lock);
    }
}

void SqliteStore::Release(std::unique_ptr<Connection> connection) {
    {
        std::lock_guard lock(poolMutex_);
        idle_.push_back(std::move(connection));
    }
    poolReady_.notify_one();
}

void SqliteStore::CreateSchema(Connection& db, const std::string& titleId) {
    db.Exec("BEGIN IMMEDIATE");
    try {
        db.Exec(SCHEMA);
        auto& get = db.Prepare("SELECT value FROM meta WHERE key = ?");
        get.Bind(1, std::string_view("title_id"));
        if (get.Step()) {
            const std::string stored = get.Text(0);
            get.Reset();
            // An empty title id (the admin commands) takes the database's own.
            if (!titleId.empty() && stored != titleId)
                throw StoreError(
                    StoreError::Kind::Corrupt,
                    fmt::format("the database {} belongs to title '{}', not '{}'", path_, stored, titleId));
        } else {
            get.Reset();
            if (titleId.empty())
                throw StoreError(StoreError::Kind::Other, fmt::format("{} is not a database of this service", path_));
            auto& put = db.Prepare("INSERT INTO meta(key, value) VALUES (?, ?)");
            put.Bind(1, std::string_view("title_id")).Bind(2, titleId).Run();
            auto& version = db.Prepare("INSERT INTO meta(key, value) VALUES ('schema_version', ?)");
            version.Bind(1, std::to_string(SCHEMA_VERSION)).Run();
        }
        db.Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

namespace {

std::optional<Player> PlayerBySeq(Connection& db, int64_t seq) {
    auto& s = db.Prepare(PLAYER_SELECT "WHERE seq = ?");
    s.Bind(1, seq);
    if (!s.Step()) return std::nullopt;
    Player p = ReadPlayer(s);
    s.Reset();
    return p;
}

void OpenSession(Connection& db, int64_t seq, const SessionGrant& session, int64_t nowUs) {
    db.Prepare("UPDATE players SET last_login_us = ? WHERE seq = ?").Bind(1, nowUs).Bind(2, seq).Run();
    db.Prepare("INSERT INTO sessions(ticket_hash, player_seq, expires_us) VALUES (?, ?, ?)")
        .Bind(1, session.ticketHash)
        .Bind(2, seq)
        .Bind(3, session.expiresUs)
        .Run();
}

void InsertIdentity(Connection& db, std::string_view kindName, std::string_view key, int64_t seq, int64_t linkedUs,
                    int64_t usedUs) {
    db.Prepare("INSERT INTO identities(kind, key, player_seq, linked_us, used_us) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, kindName)
        .Bind(2, key)
        .Bind(3, seq)
        .Bind(4, linkedUs)
        .Bind(5, usedUs)
        .Run();
}

int64_t InsertPlayer(Connection& db, std::string_view origination, int64_t nowUs) {
    for (int attempt = 0;; ++attempt) {
        const std::string id = NewPlayerId();
        auto& s =
            db.Prepare("INSERT INTO players(id, origination, created_us) VALUES (?, ?, ?) ON CONFLICT(id) DO NOTHING");
        s.Bind(1, id).Bind(2, origination).Bind(3, nowUs).Run();
        if (db.Changes() == 1) return sqlite3_last_insert_rowid(db.handle());
        if (attempt > 8) throw StoreError(StoreError::Kind::Other, "could not draw a free player id");
    }
}

}  // namespace

SignInOutcome SqliteStore::SignInWithIdentity(IdentityKind kind, std::string_view key, bool create,
                                              const SessionGrant& session, int64_t nowUs) {
    const std::string_view kindName = IdentityKindName(kind);
    return Write([&](Connection& db) {
        SignInOutcome out;
        int64_t seq = 0;
        auto& find = db.Prepare("SELECT player_seq FROM identities WHERE kind = ? AND key = ?");
        find.Bind(1, kindName).Bind(2, key);
        if (find.Step()) {
            seq = find.Int(0);
            find.Reset();
        } else {
            find.Reset();
            if (!create) return out;
            seq = InsertPlayer(db, kindName, nowUs);
            InsertIdentity(db, kindName, key, seq, nowUs, nowUs);
            out.newlyCreated = true;
        }
        auto player = PlayerBySeq(db, seq);
        if (!player) throw StoreError(StoreError::Kind::Corrupt, "an identity points at a missing player");
        out.found = true;
        out.player = std::move(*player);
        db.Prepare("UPDATE identities SET used_us = ? WHERE kind = ? AND key = ?")
            .Bind(1, nowUs)
            .Bind(2, kindName)
            .Bind(3, key)
            .Run();
        OpenSession(db, seq, session, nowUs);
        return out;
    });
}

std::optional<Player> SqliteStore::SignInPlayer(int64_t seq, const SessionGrant& session, int64_t nowUs) {
    return Write([&](Connection& db) -> std::optional<Player> {
        auto player = PlayerBySeq(db, seq);
        if (!player) return std::nullopt;
        OpenSession(db, seq, session, nowUs);
        return player;
    });
}

std::optional<SessionRecord> SqliteStore::FindSession(std::string_view ticketHash) {
    Lease lease(*this);
    auto& s = lease.db().Prepare(
        "SELECT s.player_seq, p.id, s.expires_us FROM sessions s JOIN players p ON p.seq = s.player_seq "
        "WHERE s.ticket_hash = ?");
    s.Bind(1, ticketHash);
    if (!s.Step()) return std::nullopt;
    SessionRecord r{s.Int(0), s.Text(1), s.Int(2)};
    s.Reset();
    return r;
}

int64_t SqliteStore::PruneSessions(int64_t nowUs) {
    return Write([&](Connection& db) {
        db.Prepare("DELETE FROM sessions WHERE expires_us <= ?").Bind(1, nowUs).Run();
        const int64_t n = db.Changes();
        return n;
    });
}

std::optional<Player> SqliteStore::GetPlayer(int64_t seq) {
    Lease lease(*this);
    return PlayerBySeq(lease.db(), seq);
}

std::optional<Player> SqliteStore::FindPlayerById(std::string_view playerId) {
    Lease lease(*this);
    auto& s = lease.db().Prepare(PLAYER_SELECT "WHERE id = ?");
    s.Bind(1, playerId);
    if (!s.Step()) return std::nullopt;
    Player p = ReadPlayer(s);
    s.Reset();
    return p;
}

std::vector<Player> SqliteStore::GetPlayers(std::span<const int64_t> seqs) {
    std::vector<Player> out;
    if (seqs.empty()) return out;
    Lease lease(*this);
    auto& s = lease.db().Prepare(PLAYER_SELECT "WHERE seq IN (SELECT value FROM json_each(?))");
    s.Bind(1, SeqArray(seqs));
    while (s.Step()) out.push_back(ReadPlayer(s));
    return out;
}

std::vector<LinkedIdentity> SqliteStore::GetIdentities(int64_t seq) {
    Lease lease(*this);
    std::vector<LinkedIdentity> out;
    auto& s = lease.db().Prepare(
        "SELECT kind, key, linked_us, used_us FROM identities WHERE player_seq = ? ORDER BY linked_us, kind, key");
    s.Bind(1, seq);
    while (s.Step()) {
        auto kind = IdentityKindFromName(s.Text(0));
        if (!kind) continue;
        out.push_back({*kind, s.Text(1), s.Int(2), s.Int(3)});
    }
    return out;
}

Store::LinkStatus SqliteStore::LinkIdentity(int64_t seq, IdentityKind kind, std::string_view key, bool force,
                                            int64_t nowUs) {
    const std::string_view kindName = IdentityKindName(kind);
    return Write([&](Connection& db) {
        auto& find = db.Prepare("SELECT player_seq FROM identities WHERE kind = ? AND key = ?");
        find.Bind(1, kindName).Bind(2, key);
        if (find.Step()) {
            const int64_t holder = find.Int(0);
            find.Reset();
            if (holder == seq) return LinkStatus::Linked;
            if (!force) return LinkStatus::ClaimedByOther;
            db.Prepare("DELETE FROM identities WHERE kind = ? AND key = ?").Bind(1, kindName).Bind(2, key).Run();
        } else {
            find.Reset();
        }
        if (kind != IdentityKind::AndroidDevice)
            db.Prepare("DELETE FROM identities WHERE player_seq = ? AND kind = ?").Bind(1, seq).Bind(2, kindName).Run();
        InsertIdentity(db, kindName, key, seq, nowUs, nowUs);
        return LinkStatus::Linked;
    });
}

Store::UnlinkStatus SqliteStore::UnlinkIdentity(int64_t seq, IdentityKind kind, std::optional<std::string_view> key) {
    const std::string_view kindName = IdentityKindName(kind);
    return Write([&](Connection& db) {
        std::string target;
        if (key) {
            auto& s = db.Prepare("SELECT 1 FROM identities WHERE kind = ? AND key = ? AND player_seq = ?");
            s.Bind(1, kindName).Bind(2, *key).Bind(3, seq);
            const bool here = s.Step();
            s.Reset();
            if (!here) {
                auto& any = db.Prepare("SELECT 1 FROM identities WHERE player_seq = ? AND kind = ? LIMIT 1");
                any.Bind(1, seq).Bind(2, kindName);
                const bool hasKind = any.Step();
                any.Reset();
                return hasKind ? UnlinkStatus::NotLinkedHere : UnlinkStatus::NoneOfKind;
            }
            target = std::string(*key);
        } else {
            auto& s = db.Prepare(
                "SELECT key FROM identities WHERE player_seq = ? AND kind = ? ORDER BY used_us DESC, linked_us DESC "
                "LIMIT "
                "1");
            s.Bind(1, seq).Bind(2, kindName);
            if (!s.Step()) return UnlinkStatus::NoneOfKind;
            target = s.Text(0);
            s.Reset();
        }
        db.Prepare("DELETE FROM identities WHERE kind = ? AND key = ?").Bind(1, kindName).Bind(2, target).Run();
        return UnlinkStatus::Unlinked;
    });
}

Store::CredentialStatus SqliteStore::AddCredentials(int64_t seq, std::string_view username,
                                                    std::string_view usernameKey, std::string_view email,
                                                    std::string_view emailKey, std::string_view passwordHash) {
    return Write([&](Connection& db) {
        auto& has = db.Prepare("SELECT username_key IS NOT NULL FROM players WHERE seq = ?");
        has.Bind(1, seq);
        if (!has.Step()) throw StoreError(StoreError::Kind::Other, "the player no longer exists");
        const bool already = has.Int(0) != 0;
        has.Reset();
        if (already) return CredentialStatus::AlreadyHasOne;
        auto& user = db.Prepare("SELECT 1 FROM players WHERE username_key = ?");
        user.Bind(1, usernameKey);
        const bool userTaken = user.Step();
        user.Reset();
        if (userTaken) return CredentialStatus::UsernameTaken;
        auto& mail = db.Prepare("SELECT 1 FROM players WHERE email_key = ?");
        mail.Bind(1, emailKey);
        const bool mailTaken = mail.Step();
        mail.Reset();
        if (mailTaken) return CredentialStatus::EmailTaken;
        db.Prepare(
              "UPDATE players SET username = ?, username_key = ?, email = ?, email_key = ?, password_hash = ? WHERE "
              "seq = "
              "?")
            .Bind(1, username)
            .Bind(2, usernameKey)
            .Bind(3, email)
            .Bind(4, emailKey)
            .Bind(5, passwordHash)
            .Bind(6, seq)
            .Run();
        return CredentialStatus::Added;
    });
}

std::optional<Store::Credentials> SqliteStore::FindCredentialsByEmail(std::string_view emailKey) {
    Lease lease(*this);
    auto& s =
        lease.db().Prepare("SELECT seq, password_hash FROM players WHERE email_key = ? AND password_hash IS NOT NULL");
    s.Bind(1, emailKey);
    if (!s.Step()) return std::nullopt;
    Credentials c{s.Int(0), s.Text(1)};
    s.Reset();
    return c;
}

void SqliteStore::UpdatePasswordHash(int64_t seq, std::string_view passwordHash) {
    (void)Write([&](Connection& db) {
        db.Prepare("UPDATE players SET password_hash = ? WHERE seq = ?").Bind(1, passwordHash).Bind(2, seq).Run();
        return 0;
    });
}

Store::NameStatus SqliteStore::SetDisplayName(int64_t seq, std::string_view name, std::string_view nameKey) {
    return Write([&](Connection& db) {
        auto& s = db.Prepare("SELECT seq FROM players WHERE display_name_key = ?");
        s.Bind(1, nameKey);
        if (s.Step()) {
            const int64_t holder = s.Int(0);
            s.Reset();
            if (holder != seq) return NameStatus::Taken;
        } else {
            s.Reset();
        }
        db.Prepare("UPDATE players SET display_name = ?, display_name_key = ? WHERE seq = ?")
            .Bind(1, name)
            .Bind(2, nameKey)
            .Bind(3, seq)
            .Run();
        return NameStatus::Set;
    });
}

void SqliteStore::SetAvatarUrl(int64_t seq, std::string_view url) {
    (void)Write([&](Connection& db) {
        auto& s = db.Prepare("UPDATE players SET avatar_url = ? WHERE seq = ?");
        if (url.empty())
            s.BindNull(1);
        else
            s.Bind(1, url);
        s.Bind(2, seq).Run();
        return 0;
    });
}

std::vector<Statistic> SqliteStore::GetStatistics(int64_t seq) {
    Lease lease(*this);
    std::vector<Statistic> out;
    auto& s = lease.db().Prepare(
        "SELECT name, value, version, reached_us FROM statistics WHERE player_seq = ? ORDER BY name");
    s.Bind(1, seq);
    while (s.Step())
        out.push_back({s.Text(0), static_cast<int32_t>(s.Int(1)), static_cast<uint32_t>(s.Int(2)), s.Int(3)});
    return out;
}

std::vector<std::pair<int64_t, Statistic>> SqliteStore::GetStatisticsOf(std::span<const int64_t> seqs) {
    std::vector<std::pair<int64_t, Statistic>> out;
    if (seqs.empty()) return out;
    Lease lease(*this);
    auto& s = lease.db().Prepare(
        "SELECT player_seq, name, value, version, reached_us FROM statistics "
        "WHERE player_seq IN (SELECT value FROM json_each(?)) ORDER BY player_seq, name");
    s.Bind(1, SeqArray(seqs));
    while (s.Step())
        out.push_back(
            {s.Int(0), {s.Text(1), static_cast<int32_t>(s.Int(2)), static_cast<uint32_t>(s.Int(3)), s.Int(4)}});
    return out;
}

namespace {
void InsertEvent(Connection& db, int64_t seq, const EventRecord& event, int64_t nowUs) {
    db.Prepare("INSERT INTO events(id, player_seq, name, body, timestamp_us, received_us) VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(1, event.id)
        .Bind(2, seq)
        .Bind(3, event.name)
        .Bind(4, event.bodyJson)
        .Bind(5, event.timestampUs)
        .Bind(6, nowUs)
        .Run();
}
}  // namespace

std::vector<Statistic> SqliteStore::MergeStatisticsMax(int64_t seq, std::span<const NamedValue> values, int64_t nowUs,
                                                       const EventRecord* event) {
    return Write([&](Connection& db) {
        std::vector<Statistic> out;
        for (const NamedValue& v : values) {
            auto& s = db.Prepare(
                "INSERT INTO statistics(player_seq, name, value, version, reached_us) VALUES (?, ?, ?, 0, ?) "
                "ON CONFLICT(player_seq, name) DO UPDATE SET "
                "reached_us = CASE WHEN excluded.value > statistics.value THEN excluded.reached_us "
                "ELSE statistics.reached_us END, "
                "value = MAX(statistics.value, excluded.value) "
                "RETURNING value, version, reached_us");
            s.Bind(1, seq).Bind(2, v.name).Bind(3, v.value).Bind(4, nowUs);
            if (!s.Step()) throw StoreError(StoreError::Kind::Other, "a statistic upsert returned no row");
            out.push_back({v.name, static_cast<int32_t>(s.Int(0)), static_cast<uint32_t>(s.Int(1)), s.Int(2)});
            s.Run();
        }
        if (event) InsertEvent(db, seq, *event, nowUs);
        return out;
    });
}

std::vector<BoardRow> SqliteStore::LoadBoard(std::string_view statisticName) {
    Lease lease(*this);
    std::vector<BoardRow> out;
    auto& s = lease.db().Prepare(
        "SELECT s.player_seq, p.id, s.value, s.reached_us FROM statistics s "
        "JOIN players p ON p.seq = s.player_seq WHERE s.name = ?");
    s.Bind(1, statisticName);
    while (s.Step()) out.push_back({s.Int(0), s.Text(1), static_cast<int32_t>(s.Int(2)), s.Int(3)});
    return out;
}

void SqliteStore::WriteEvent(int64_t seq, const EventRecord& event, int64_t nowUs) {
    (void)Write([&](Connection& db) {
        InsertEvent(db, seq, event, nowUs);
        return 0;
    });
}

std::string SqliteStore::WriteEventOnce(int64_t seq, const EventRecord& event, int64_t nowUs) {
    // The one writer: nothing can come between the look and the insert.
    return Write([&](Connection& db) {
        auto& s = db.Prepare(
            "SELECT id FROM events WHERE player_seq = ? AND name = ? AND timestamp_us = ? AND body = ? LIMIT 1");
        s.Bind(1, seq).Bind(2, event.name).Bind(3, event.timestampUs).Bind(4, event.bodyJson);
        if (s.Step()) {
            std::string id = s.Text(0);
            s.Reset();
            return id;
        }
        s.Reset();
        InsertEvent(db, seq, event, nowUs);
        return event.id;
    });
}

int64_t SqliteStore::PruneEvents(int64_t olderThanUs) {
    return Write([&](Connection& db) {
        db.Prepare("DELETE FROM events WHERE received_us < ?").Bind(1, olderThanUs).Run();
        const int64_t n = db.Changes();
        return n;
    });
}

void SqliteStore::RegisterPushToken(int64_t seq, std::string_view token, int64_t nowUs) {
    (void)Write([&](Connection& db) {
        db.Prepare(
              "INSERT INTO push_tokens(token, player_seq, registered_us) VALUES (?, ?, ?) "
              "ON CONFLICT(token) DO UPDATE SET registered_us = CASE WHEN push_tokens.player_seq = "
              "excluded.player_seq THEN push_tokens.registered_us ELSE excluded.registered_us END, "
              "player_seq = excluded.player_seq")
            .Bind(1, token)
            .Bind(2, seq)
            .Bind(3, nowUs)
            .Run();
        return 0;
    });
}

int64_t SqliteStore::AddPushMessage(std::optional<int64_t> seq, const PushMessage& m) {
    return Write([&](Connection& db) {
        auto& s = db.Prepare(seq ? "INSERT INTO push_messages(player_seq, sender, title, body, sent_us) "
                                   "VALUES (?, ?, ?, ?, ?) RETURNING id"
                                 : "INSERT INTO push_messages(player_seq, sender, title, body, sent_us) "
                                   "VALUES (NULL, ?, ?, ?, ?) RETURNING id");
        int i = 1;
        if (seq) s.Bind(i++, *seq);
        s.Bind(i, std::string_view(m.sender));
        s.Bind(i + 1, std::string_view(m.title));
        s.Bind(i + 2, std::string_view(m.body));
        s.Bind(i + 3, m.sentUs);
        if (!s.Step()) throw StoreError(StoreError::Kind::Other, "the message was not kept");
        const int64_t id = s.Int(0);
        s.Reset();
        return id;
    });
}

std::vector<PushMessage> SqliteStore::PushMessagesFor(int64_t seq, std::string_view token, int64_t afterId, int limit) {
    Lease lease(*this);
    auto& s = lease.db().Prepare(
        "SELECT m.id, m.sender, m.title, m.body, m.sent_us FROM push_messages m "
        "JOIN push_tokens t ON t.token = ? AND t.player_seq = ? "
        "WHERE m.id > ? AND (m.player_seq = t.player_seq OR (m.player_seq IS NULL AND m.sent_us >= t.registered_us)) "
        "ORDER BY m.id LIMIT ?");
    s.Bind(1, token).Bind(2, seq).Bind(3, afterId).Bind(4, static_cast<int64_t>(limit));
    std::vector<PushMessage> out;
    while (s.Step()) out.push_back({s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4)});
    return out;
}

bool SqliteStore::DeletePlayer(std::string_view playerId) {
    return Write([&](Connection& db) {
        db.Prepare("DELETE FROM players WHERE id = ?").Bind(1, playerId).Run();
        const bool deleted = db.Changes() > 0;
        return deleted;
    });
}

std::optional<PlayerData> SqliteStore::ExportPlayer(std::string_view playerId) {
    Lease lease(*this);
    Connection& db = lease.db();
    db.Exec("BEGIN");  // one snapshot for every part of the player
    PlayerData data;
    try {
        auto& p = db.Prepare(PLAYER_SELECT "WHERE id = ?");
        p.Bind(1, playerId);
        if (!p.Step()) {
            p.Reset();
            db.Exec("COMMIT");
            return std::nullopt;
        }
        data.player = ReadPlayer(p);
        p.Reset();
        const int64_t seq = data.player.seq;
        auto& h = db.Prepare("SELECT password_hash FROM players WHERE seq = ?");
        h.Bind(1, seq);
        if (h.Step()) data.passwordHash = h.Text(0);
        h.Reset();
        auto& i =
            db.Prepare("SELECT kind, key, linked_us, used_us FROM identities WHERE player_seq = ? ORDER BY linked_us");
        i.Bind(1, seq);
        while (i.Step())
            if (auto kind = IdentityKindFromName(i.Text(0)))
                data.identities.push_back({*kind, i.Text(1), i.Int(2), i.Int(3)});
        auto& s =
            db.Prepare("SELECT name, value, version, reached_us FROM statistics WHERE player_seq = ? ORDER BY name");
        s.Bind(1, seq);
        while (s.Step())
            data.statistics.push_back(
                {s.Text(0), static_cast<int32_t>(s.Int(1)), static_cast<uint32_t>(s.Int(2)), s.Int(3)});
        auto& e = db.Prepare(
            "SELECT id, name, body, timestamp_us, received_us FROM events WHERE player_seq = ? ORDER BY received_us, "
            "id");
        e.Bind(1, seq);
        while (e.Step()) data.events.push_back({{e.Text(0), e.Text(1), e.Text(2), e.Int(3)}, e.Int(4)});
        db.Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return data;
}

void SqliteStore::ImportPlayers(std::span<const PlayerData> players) {
    (void)Write([&](Connection& db) {
        for (const PlayerData& d : players) {
            const Player& p = d.player;
            auto& ins = db.Prepare(
                "INSERT INTO players(id, display_name, display_name_key, avatar_url, username, username_key, email, "
                "email_key, password_hash, origination, created_us, last_login_us) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            auto text = [&](int i, const std::string& v) {
                if (v.empty())
                    ins.BindNull(i);
                else
                    ins.Bind(i, v);
            };
            ins.Bind(1, p.id);
            text(2, p.displayName);
            text(3, FoldKey(p.displayName));
            text(4, p.avatarUrl);
            text(5, p.username);
            text(6, FoldKey(p.username));
            text(7, p.email);
            text(8, FoldKey(p.email));
            text(9, d.passwordHash);
            ins.Bind(10, p.origination).Bind(11, p.createdUs).Bind(12, p.lastLoginUs);
            ins.Run();
            const int64_t seq = sqlite3_last_insert_rowid(db.handle());
            for (const LinkedIdentity& i : d.identities)
                InsertIdentity(db, IdentityKindName(i.kind), i.key, seq, i.linkedUs, i.usedUs);
            for (const Statistic& s : d.statistics)
                db.Prepare(
                      "INSERT INTO statistics(player_seq, name, value, version, reached_us) VALUES (?, ?, ?, ?, ?)")
                    .Bind(1, seq)
                    .Bind(2, s.name)
                    .Bind(3, s.value)
                    .Bind(4, static_cast<int64_t>(s.version))
                    .Bind(5, s.reachedUs)
                    .Run();
            for (const StoredEvent& e : d.events) InsertEvent(db, seq, e.event, e.receivedUs);
        }
        return 0;
    });
}

}  // namespace dv::server
