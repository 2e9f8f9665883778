#pragma once
// SqliteStore: the store in one SQLite file in WAL mode. Readers run side by side on their own
// connections. Writes go to one writer thread, which commits every write waiting at that moment
// in one transaction (group commit, each write in a savepoint of its own), so no request waits in
// SQLite's busy loop and a burst of writes costs one commit. A write answers only when its group
// is committed: with the default synchronous=NORMAL it survives the server being killed, with
// full sync also a power cut. Checkpoints run on a thread of their own, never in a request.

#include "server/store/Store.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dv::server {

namespace sqlite {
class Connection;
}

class SqliteStore : public Store {
public:
    SqliteStore(std::string path, const StoreOptions& options);
    ~SqliteStore() override;

    std::string Describe() const override;
    SignInOutcome SignInWithIdentity(IdentityKind kind, std::string_view key, bool create, const SessionGrant& session,
                                     int64_t nowUs) override;
    std::optional<Player> SignInPlayer(int64_t seq, const SessionGrant& session, int64_t nowUs) override;
    std::optional<SessionRecord> FindSession(std::string_view ticketHash) override;
    int64_t PruneSessions(int64_t nowUs) override;
    std::optional<Player> GetPlayer(int64_t seq) override;
    std::optional<Player> FindPlayerById(std::string_view playerId) override;
    std::vector<Player> GetPlayers(std::span<const int64_t> seqs) override;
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

private:
    class Lease;
    struct WriteOp;
    std::unique_ptr<sqlite::Connection> Acquire();
    void Release(std::unique_ptr<sqlite::Connection> connection);
    void CreateSchema(sqlite::Connection& db, const std::string& titleId);
    template <class F>
    auto Write(F&& op);
    void RunWrites();
    void RunGroup(const std::vector<WriteOp*>& group);
    void RunCheckpoints();

    std::string path_;
    StoreOptions options_;
    std::mutex poolMutex_;
    std::condition_variable poolReady_;
    std::vector<std::unique_ptr<sqlite::Connection>> idle_;
    int open_ = 0;

    std::unique_ptr<sqlite::Connection> writer_;  // the writer thread's own
    std::mutex writeMutex_;
    std::condition_variable writeReady_;
    std::condition_variable checkpointWake_;
    std::deque<WriteOp*> writeQueue_;
    bool stopping_ = false;
    std::thread writerThread_;
    std::thread checkpointThread_;
};

}  // namespace dv::server
