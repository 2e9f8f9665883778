#pragma once
// PostgresStore: the store in a PostgreSQL database (libpq), for a shared deployment: several
// servers may use one database. Every operation is one statement where it can be (one round
// trip), a short transaction where it cannot; races between servers end in the database's
// unique constraints and are retried, never in two accounts for one identity.
//
// Every statistic change and deletion is announced, once committed, on a notification channel of
// its own (named after the schema), and each server listens to it, so the ranking indexes of all
// servers follow every write. A listener that loses its connection reconnects and has the boards
// reloaded; a server that dies between a commit and its announcement leaves that change for the
// others' next load of the board. PostgreSQL delivers the notifications in commit order, so a
// marker this store sends itself arrives after every change committed before it: that is how
// CatchUpWithChanges knows the listener is up to date.
//
// While the channel listens, sessions and board profiles are kept in memory as they are read
// (a page and most calls then need no round trip for them): this store's own changes and the
// announced changes of others (renames, new avatars, deletions) drop them, and so does a lost
// channel, until it listens again.

#include "server/store/Store.h"
#include "server/store/StoreCache.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dv::server {

namespace pg {
class Connection;
}

class PostgresStore : public Store {
public:
    PostgresStore(std::string url, const StoreOptions& options);
    ~PostgresStore() override;

    std::string Describe() const override;
    SignInOutcome SignInWithIdentity(IdentityKind kind, std::string_view key, bool create, const SessionGrant& session,
                                     int64_t nowUs) override;
    std::optional<Player> SignInPlayer(int64_t seq, const SessionGrant& session, int64_t nowUs) override;
    std::optional<SessionRecord> FindSession(std::string_view ticketHash) override;
    int64_t PruneSessions(int64_t nowUs) override;
    std::optional<Player> GetPlayer(int64_t seq) override;
    std::optional<Player> FindPlayerById(std::string_view playerId) override;
    std::vector<Player> GetPlayers(std::span<const int64_t> seqs) override;
    std::vector<PlayerProfile> GetProfiles(std::span<const int64_t> seqs) override;
    std::vector<LinkedIdentity> GetIdentities(int64_t seq) override;
    LinkStatus LinkIdentity(int64_t seq, IdentityKind kind, std::string_view key, bool force, int64_t nowUs) override;
    UnlinkStatus UnlinkIdentity(int64_t seq, IdentityKind kind, std::optional<std::string_view> key) override;
    CredentialStatus AddCredentials(int64_t seq, std::string_view username, std::string_view usernameKey,
                                    std::string_view email, std::string_view emailKey,
                                    std::string_view passwordHash) override;
    std::optional<Credentials> FindCredentialsByEmail(std::string_view emailKey) override;
    void UpdatePasswordHash(int64_t seq, std::string_view passwordHash) override;
    NameStatus SetDisplayName(int64_t seq, std::string_view name, std::string_view nameKey) override;
    void SetAvatarUrl(int64_t seq, std::string_view url) override;
    std::vector<Statistic> GetStatistics(int64_t seq) override;
    std::vector<std::pair<int64_t, Statistic>> GetStatisticsOf(std::span<const int64_t> seqs) override;
    std::vector<Statistic> MergeStatisticsMax(int64_t seq, std::span<const NamedValue> values, int64_t nowUs,
                                              const EventRecord* event) override;
    std::vector<BoardRow> LoadBoard(std::string_view statisticName) override;
    void WriteEvent(int64_t seq, const EventRecord& event, int64_t nowUs) override;
    std::string WriteEventOnce(int64_t seq, const EventRecord& event, int64_t nowUs) override;
    int64_t PruneEvents(int64_t olderThanUs) override;
    void RegisterPushToken(int64_t seq, std::string_view token, int64_t nowUs) override;
    int64_t AddPushMessage(std::optional<int64_t> seq, const PushMessage& message) override;
    std::vector<PushMessage> PushMessagesFor(int64_t seq, std::string_view token, int64_t afterId, int limit) override;
    bool DeletePlayer(std::string_view playerId) override;
    std::optional<PlayerData> ExportPlayer(std::string_view playerId) override;
    void ImportPlayers(std::span<const PlayerData> players) override;
    void SetChangeListener(std::function<void(const StoreChange&)> listener) override;
    bool CatchUpWithChanges(std::chrono::milliseconds timeout) override;

private:
    class Lease;
    std::unique_ptr<pg::Connection> Acquire();
    void Release(std::unique_ptr<pg::Connection> c);
    void CreateSchema(pg::Connection& c);
    void Announce(pg::Connection& c, const std::string& payload);
    void Listen();
    void RememberSession(const SessionGrant& session, const Player& player, uint64_t stamp);
    void ForgetProfile(int64_t seq);

    std::string url_;
    StoreOptions options_;
    std::string channel_;  // the notification channel of this schema
    std::mutex poolMutex_;
    std::condition_variable poolReady_;
    std::vector<std::unique_ptr<pg::Connection>> idle_;
    int open_ = 0;

    std::mutex listenerMutex_;
    std::condition_variable listeningChanged_;
    bool listening_ = false;  // the channel listens (guarded by listenerMutex_)
    // SetChangeListener went on before the channel listened: boards loaded meanwhile may have
    // missed changes, so they reload once it does (guarded by listenerMutex_).
    bool startedDeaf_ = false;
    // The markers of CatchUpWithChanges: this store's own tag in the channel, the last marker
    // sent and the last one received (guarded by listenerMutex_).
    std::string markerTag_;
    uint64_t markersSent_ = 0;
    uint64_t markersSeen_ = 0;

    // What is kept in memory, used only while `following_` (the channel listens).
    std::atomic<bool> following_{false};
    StoreCache<std::string, SessionRecord> sessions_{1 << 17};
    StoreCache<int64_t, PlayerProfile> profiles_{1 << 20};
    std::function<void(const StoreChange&)> listener_;
    std::atomic<bool> stopListening_{false};
    std::thread listenThread_;
};

}  // namespace dv::server
