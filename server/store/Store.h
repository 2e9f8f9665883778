#pragma once
// Store: everything the service keeps, behind one interface with two implementations:
// SqliteStore (one file in WAL mode, the default and the game's embedded server) and
// PostgresStore (a shared deployment). Both pass the same test suite.
//
// Every operation is one transaction and is safe to call from any number of threads at once.
// A failure of the database itself (disk full, I/O error, connection lost) throws StoreError;
// what a caller can get wrong (a name taken, an id linked elsewhere) is a status in the result.
// Nothing is ever built from input text: every statement is prepared and takes parameters.
//
//   std::unique_ptr<dv::server::Store> store = dv::server::OpenStore("sqlite:/var/lib/dronvik/backend.sqlite",
//   "DRONVIK"); auto outcome = store->SignInWithIdentity(IdentityKind::CustomId, id, true, grant, now);

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dv::server {

class StoreError : public std::runtime_error {
public:
    enum class Kind {
        Unavailable,  // full disk, I/O error, lost connection, busy past the timeout
        Corrupt,      // the database is damaged or is not ours
        Other,
    };
    StoreError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The identities a player can sign in with besides an e-mail address and password.
enum class IdentityKind { AndroidDevice, CustomId, Facebook };
std::string_view IdentityKindName(IdentityKind kind);
std::optional<IdentityKind> IdentityKindFromName(std::string_view name);

struct Player {
    int64_t seq = 0;          // internal key, never shown
    std::string id;           // the public player id: 16 upper-case hexadecimal digits
    std::string displayName;  // empty: none
    std::string avatarUrl;    // empty: none
    std::string username;     // empty: no user name and password added
    std::string email;
    std::string origination;  // IdentityKindName of the identity that created the account
    int64_t createdUs = 0;
    int64_t lastLoginUs = 0;  // 0: never signed in
};

// What a board row shows of a player.
struct PlayerProfile {
    int64_t seq = 0;
    std::string id;
    std::string displayName;  // empty: none
    std::string avatarUrl;    // empty: none
};

struct LinkedIdentity {
    IdentityKind kind;
    std::string key;
    int64_t linkedUs = 0;
    int64_t usedUs = 0;  // last sign-in with it
};

struct Statistic {
    std::string name;
    int32_t value = 0;
    uint32_t version = 0;
    int64_t reachedUs = 0;  // when the value was first stored; ties on the board go to the earlier
};

struct NamedValue {
    std::string name;
    int32_t value;
};

// One row of a statistic's board, as the ranking index needs it.
struct BoardRow {
    int64_t seq;
    std::string playerId;
    int32_t value;
    int64_t reachedUs;
};

// A session to open with a sign-in: only the ticket's hash is ever stored.
struct SessionGrant {
    std::string ticketHash;
    int64_t expiresUs = 0;
};

struct SessionRecord {
    int64_t playerSeq = 0;
    std::string playerId;
    int64_t expiresUs = 0;
};

struct SignInOutcome {
    bool found = false;  // false: no account holds the identity and none was created
    bool newlyCreated = false;
    Player player;  // as it was before this sign-in (lastLoginUs: the previous one)
};

struct EventRecord {
    std::string id;
    std::string name;
    std::string bodyJson;
    int64_t timestampUs = 0;
};

struct StoredEvent {
    EventRecord event;
    int64_t receivedUs = 0;
};

// A push message: to one player, or to every player whose device registered for them.
struct PushMessage {
    int64_t id = 0;  // given by the store, rising
    std::string sender;
    std::string title;
    std::string body;
    int64_t sentUs = 0;
};

// A whole player as export writes it and import reads it back.
struct PlayerData {
    Player player;
    std::string passwordHash;
    std::vector<LinkedIdentity> identities;
    std::vector<Statistic> statistics;
    std::vector<StoredEvent> events;
};

// A change another process made (another server on the same database, an admin command), so a
// ranking index kept in memory can follow it.
struct StoreChange {
    enum class Kind {
        Statistic,
        PlayerDeleted,
        Resync,  // changes may have been missed: whatever follows the store reloads
    } kind;
    int64_t playerSeq = 0;
    std::string playerId;
    Statistic statistic;  // for Kind::Statistic: its stored value after the change
};

class Store {
public:
    virtual ~Store() = default;

    // Human-readable description for logs ("SQLite /path/file"); never holds a password.
    virtual std::string Describe() const = 0;

    // --- sign-in and sessions ---
    // Finds the player holding the identity, creating one when `create` is set and none does;
    // records the sign-in and opens the session.
    virtual SignInOutcome SignInWithIdentity(IdentityKind kind, std::string_view key, bool create,
                                             const SessionGrant& session, int64_t nowUs) = 0;
    // Records a sign-in of a known player (after the password was checked) and opens the
    // session. Returns the player as before the sign-in, or nothing when it no longer exists.
    virtual std::optional<Player> SignInPlayer(int64_t seq, const SessionGrant& session, int64_t nowUs) = 0;
    virtual std::optional<SessionRecord> FindSession(std::string_view ticketHash) = 0;
    // Removes expired sessions; returns how many.
    virtual int64_t PruneSessions(int64_t nowUs) = 0;

    // --- players ---
    virtual std::optional<Player> GetPlayer(int64_t seq) = 0;
    virtual std::optional<Player> FindPlayerById(std::string_view playerId) = 0;
    // The players that exist among `seqs`, in any order.
    virtual std::vector<Player> GetPlayers(std::span<const int64_t> seqs) = 0;
    // The profiles of the players that exist among `seqs`, in any order: what a board page
    // shows. A store that follows every change to them may answer from memory.
    virtual std::vector<PlayerProfile> GetProfiles(std::span<const int64_t> seqs) {
        std::vector<PlayerProfile> out;
        for (Player& p : GetPlayers(seqs))
            out.push_back({p.seq, std::move(p.id), std::move(p.displayName), std::move(p.avatarUrl)});
        return out;
    }
    virtual std::vector<LinkedIdentity> GetIdentities(int64_t seq) = 0;

    // --- linked identities ---
    enum class LinkStatus { Linked, ClaimedByOther };
    // A player holds at most one custom id and one social id: linking another replaces it.
    // Device ids accumulate. An id linked to another player is moved only with `force`.
    virtual LinkStatus LinkIdentity(int64_t seq, IdentityKind kind, std::string_view key, bool force,
                                    int64_t nowUs) = 0;
    enum class UnlinkStatus { Unlinked, NoneOfKind, NotLinkedHere };
    // Without a key: the identity of that kind used most recently.
    virtual UnlinkStatus UnlinkIdentity(int64_t seq, IdentityKind kind, std::optional<std::string_view> key) = 0;

    // --- user name, e-mail and password ---
    enum class CredentialStatus { Added, AlreadyHasOne, UsernameTaken, EmailTaken };
    // Keys are the case-folded forms that must be unique.
    virtual CredentialStatus AddCredentials(int64_t seq, std::string_view username, std::string_view usernameKey,
                                            std::string_view email, std::string_view emailKey,
                                            std::string_view passwordHash) = 0;
    struct Credentials {
        int64_t seq;
        std::string passwordHash;
    };
    virtual std::optional<Credentials> FindCredentialsByEmail(std::string_view emailKey) = 0;
    virtual void UpdatePasswordHash(int64_t seq, std::string_view passwordHash) = 0;

    // --- profile ---
    enum class NameStatus { Set, Taken };
    virtual NameStatus SetDisplayName(int64_t seq, std::string_view name, std::string_view nameKey) = 0;
    virtual void SetAvatarUrl(int64_t seq, std::string_view url) = 0;

    // --- statistics ---
    virtual std::vector<Statistic> GetStatistics(int64_t seq) = 0;
    // Statistics of several players at once (for profiles on a board page), keyed by seq.
    virtual std::vector<std::pair<int64_t, Statistic>> GetStatisticsOf(std::span<const int64_t> seqs) = 0;
    // Stores each value as the larger of the stored and the given one (a new statistic starts at
    // the given value), and the event with it when given, in one transaction. Returns the stored
    // statistics named in `values` after the merge.
    virtual std::vector<Statistic> MergeStatisticsMax(int64_t seq, std::span<const NamedValue> values, int64_t nowUs,
                                                      const EventRecord* event) = 0;
    // Every player's value of one statistic (for building the ranking index).
    virtual std::vector<BoardRow> LoadBoard(std::string_view statisticName) = 0;

    // --- events ---
    virtual void WriteEvent(int64_t seq, const EventRecord& event, int64_t nowUs) = 0;
    // The same, unless the player already has an event of that name, time and body (a client
    // sending again an event whose answer it missed); returns the id of the one kept.
    virtual std::string WriteEventOnce(int64_t seq, const EventRecord& event, int64_t nowUs) = 0;
    virtual int64_t PruneEvents(int64_t olderThanUs) = 0;

    // --- push messages ---
    // Binds a device's registration token to the player (a token another player held moves);
    // registering again keeps the first registration's time.
    virtual void RegisterPushToken(int64_t seq, std::string_view token, int64_t nowUs) = 0;
    // Keeps a message for one player (`seq`) or, with no player, for everyone; returns its id.
    virtual int64_t AddPushMessage(std::optional<int64_t> seq, const PushMessage& message) = 0;
    // What the device with `token`, registered to the player, has to receive after `afterId`,
    // oldest first, at most `limit`: the player's own messages, and everyone's sent since the
    // token was registered. Nothing for a token that is not the player's.
    virtual std::vector<PushMessage> PushMessagesFor(int64_t seq, std::string_view token, int64_t afterId,
                                                     int limit) = 0;

    // --- administration ---
    virtual bool DeletePlayer(std::string_view playerId) = 0;
    virtual std::optional<PlayerData> ExportPlayer(std::string_view playerId) = 0;
    // Adds players as they were exported (or generated for a load test) in one transaction; a
    // player whose id, identities or names are already present fails the whole import.
    virtual void ImportPlayers(std::span<const PlayerData> players) = 0;

    // Changes made by others reach `listener` on a thread of the store's own (PostgreSQL: from
    // its notification channel). SQLite has no such channel: one server owns the file.
    virtual void SetChangeListener(std::function<void(const StoreChange&)> listener) { (void)listener; }
    // Returns once every change that others committed before the call has reached the listener,
    // so what follows sees them; false when the channel could not confirm it within `timeout`
    // (it is down). A store without such a channel has nothing to wait for.
    virtual bool CatchUpWithChanges(std::chrono::milliseconds timeout) {
        (void)timeout;
        return true;
    }
};

// "sqlite:PATH" (or a bare path) or "postgresql://..." / "postgres://..." (a libpq URI).
// `titleId` is written into a new database and checked against an existing one, so a database
// never serves two titles by mistake. Throws StoreError when the database cannot be opened.
struct StoreOptions {
    std::string titleId;
    int connections = 4;          // pool size; SQLite uses one per thread up to this many
    bool sqliteFullSync = false;  // fsync at every commit (survives power loss, not only crashes)
};
std::unique_ptr<Store> OpenStore(std::string_view url, const StoreOptions& options);

// The form of a name, user name or e-mail address that must be unique: ASCII letters folded to
// lower case (other characters are kept as they are, so both databases fold alike).
std::string FoldKey(std::string_view text);

// Converts a public player id (16 hexadecimal digits) to the number that orders equal board
// values; false when the id is not of that form.
bool PlayerIdNumber(std::string_view playerId, uint64_t& out);

}  // namespace dv::server
