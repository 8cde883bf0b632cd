// Where the ranking's records are kept: one small interface over an SQL connection, the same
// statements for SQLite and PostgreSQL.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame_charge_store.h"
#include "game_identity.h"
#include "ranking_entry.h"
#include "sql_connection.h"

namespace ranking {

// At most `maxRecords` stored records per client address within `windowSeconds` before the
// time of a new one; a maxRecords of 0 means no limit.
struct RateLimit {
    std::int64_t maxRecords = 0;
    std::int64_t windowSeconds = 60;
};

// Whether the client's request was taken within its rate limit.
enum class Admission { Admitted, OverLimit };

// What became of a replay sent to verify an entry already stored.
enum class MarkResult {
    Marked,
    NoSuchEntry,
    AlreadyVerified,
    OtherRecord,  // the re-play reached another score or chain than the entry holds
    SameGame,     // the game is already kept with another entry
};

struct AddResult {
    bool stored = false;  // false: the client address is over its rate limit, or see sameGameAs
    std::int64_t id = 0;  // of the new entry
    std::int64_t sameGameAs = 0;  // nonzero: not stored, the game is kept with this entry
};

// How often one store forgets old client addresses, in seconds of record time.
inline constexpr std::int64_t kForgetIntervalSeconds = 10;

// Every operation that meets a dropped database connection before anything was committed
// is run once more on a new connection.
class RankingStore {
public:
    // Creates or brings the schema up to date (see ranking_schema.h). Throws StoreError,
    // also when the database was written by a newer schema than this program knows.
    explicit RankingStore(std::unique_ptr<SqlConnection> connection);

    // Stores the entry (its id is ignored) unless its client address is over the limit. In
    // the same transaction, forgets the client addresses of entries made before the rate
    // limit's window, or before `keepAddressSeconds` when that is longer; a store does that
    // at most every kForgetIntervalSeconds, so an address may outlive its time by that much.
    // A non-empty `replay` is kept with the entry, which is then stored as verified (the
    // caller has re-played it to the entry's numbers). With the identities of the replay's
    // `games` (in file order), the entry is stored only when they may prove a record under its
    // name (see refusingHolder in game_identity_store.h), and then keeps them all: the lookup and
    // the insert are one transaction, locked against every other that keeps a game from the same
    // starts.
    AddResult add(const RankingEntry& entry, const RateLimit& limit,
                  std::int64_t keepAddressSeconds = 0, std::string_view replay = {},
                  const std::vector<GameIdentity>& games = {});

    // Counts one request of `clientAddress` at `time` against the limit, before work that
    // costs the server more than a record (a re-play); the add that may follow is then made
    // without a limit.
    Admission admit(const std::string& clientAddress, std::int64_t time, const RateLimit& limit);

    // Charges a re-play's `frames` to `clientAddress` at `time`, before the re-play, from an
    // account of `framesPerMinute` that every store on the database shares (see
    // frame_charge_store.h); a refused charge costs nothing. Accounts that are full again
    // are forgotten every kForgetIntervalSeconds.
    FrameCharge chargeFrames(const std::string& clientAddress, std::uint64_t frames,
                             std::uint64_t framesPerMinute, std::int64_t time);

    // Gives back a charge whose re-play did not run.
    void giveBackFrames(const std::string& clientAddress, const FrameCharge& charge);

    // Marks entry `id` verified with `replay` and its level, provided (given the identities of
    // the replay's `games`) they may prove a record under entry `id`'s name (else SameGame, and
    // `sameGameAs` names the entry that holds them: see refusingHolder), it is not verified yet and
    // it holds exactly the score and chain of `outcome`; the entry then keeps the games. The checks
    // and the marking are one transaction that locks the entry and the games of the same starts.
    // The entry's own numbers are never changed.
    MarkResult markVerified(std::int64_t id, const RankingEntry& outcome, std::string_view replay,
                            const std::vector<GameIdentity>& games = {},
                            std::int64_t* sameGameAs = nullptr);

    // The entry that holds `game`, if any; a plain read, for answers that store nothing.
    std::optional<std::int64_t> entryWithSameGame(const GameIdentity& game);
    // The entry that keeps `games` from proving a record under `name` (see refusingHolder in
    // game_identity_store.h), if any; a plain read.
    std::optional<std::int64_t> refusingHolder(const std::vector<GameIdentity>& games,
                                               const std::string& name);

    // The replay kept with entry `id`, if it has one.
    std::optional<std::string> replay(std::int64_t id);

    // One entry by its id.
    std::optional<RankingEntry> entry(std::int64_t id);

    // Empties the client address of every entry made before `time` (and forgets the requests
    // counted for the rate limit before then, and the frame accounts full by then).
    void forgetAddressesBefore(std::int64_t time);

    // Each name's best entry (highest score, then longest chain, then earliest), best first.
    // With `verifiedOnly`, each name's best verified entry.
    std::vector<RankingEntry> topEntries(std::int64_t limit, bool verifiedOnly = false);

    // All entries of one name in the same order (only the verified ones with `verifiedOnly`).
    std::vector<RankingEntry> entriesForName(const std::string& name, std::int64_t limit,
                                             bool verifiedOnly = false);

private:
    // Runs `work` again once, on a new connection, when the first try met a dropped one.
    template <typename Work>
    auto retriedOnce(Work work);
    // Inside a write transaction, when it is due: forgets the client addresses of entries
    // older than `keptSeconds` and the requests counted for the rate limit older than its
    // window.
    void forgetIfDue(std::int64_t time, std::int64_t keptSeconds, std::int64_t windowSeconds);
    // Inside a write transaction: counts the request unless the client is over its limit.
    Admission admitIn(const std::string& clientAddress, std::int64_t time, const RateLimit& limit);

    std::unique_ptr<SqlConnection> connection_;
    std::int64_t nextForgetAt_ = 0;          // record time of this store's next forgetting
    std::int64_t nextAccountsForgetAt_ = 0;  // and of its next forgetting of full accounts
};

}  // namespace ranking
