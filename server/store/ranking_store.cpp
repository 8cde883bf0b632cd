// The ranking's statements, the same text for every database.
#include "ranking_store.h"

#include <algorithm>

#include "game_identity_store.h"
#include "hex_text.h"
#include "ranking_schema.h"
#include "sha256_base64.h"

namespace ranking {

namespace {

// Runs the ranking's reads and writes against one SQL connection, using statement texts built once
// at program start. A write goes through retriedOnce and withWriteTransaction, so its checks and
// inserts are committed or rolled back together, and the whole lambda runs again if the connection
// drops early. An added entry goes into entries and competes for its name's row in best_entries; a
// verified one also keeps its replay and games and competes in best_verified_entries. Rankings are
// read from those two tables and joined back to entries. The times of the next clean-ups live in
// the object and move only after a transaction has succeeded.
const std::string kInsertEntry =
    "INSERT INTO entries"
    " (name, comment, score_high, score_low, chain, created_at, client_address, level, verified,"
    " replay_sha256)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) RETURNING id";

// A name's best entry changes only for a strictly better record, so among equal records the
// earliest stays. The same statement keeps the best verified entries.
std::string keepBestEntry(const std::string& table) {
    // The table name in the last clause means the row already there, and excluded the one being
    // inserted. The three columns compare from left to right: (1, 5, 0) beats (0, 900, 40) on the
    // first column alone. created_at is left out of the comparison, so a later equal record
    // changes nothing.
    return "INSERT INTO " + table +
           " (name, entry_id, score_high, score_low, chain, created_at)"
           " VALUES ($1, $2, $3, $4, $5, $6)"
           " ON CONFLICT (name) DO UPDATE SET entry_id = excluded.entry_id,"
           " score_high = excluded.score_high, score_low = excluded.score_low,"
           " chain = excluded.chain, created_at = excluded.created_at"
           " WHERE (excluded.score_high, excluded.score_low, excluded.chain)"
           " > (" +
           table + ".score_high, " + table + ".score_low, " + table + ".chain)";
}
const std::string kKeepBestEntry = keepBestEntry("best_entries");
const std::string kKeepBestVerifiedEntry = keepBestEntry("best_verified_entries");

// The bound is exclusive: at time 100 with a window of 60 seconds, a request noted at 40 no longer
// counts and one noted at 41 does.
const std::string kCountRecentFromClient =
    "SELECT COUNT(*) FROM client_requests WHERE client_address = $1 AND created_at > $2";
const std::string kNoteClientRequest =
    "INSERT INTO client_requests (client_address, created_at) VALUES ($1, $2)";
const std::string kForgetClientRequests = "DELETE FROM client_requests WHERE created_at < $1";

// toEntries reads these columns by position and expects exactly ten, so a change of order or
// number here must be made there too.
const std::string kEntryColumns =
    "e.id, e.name, e.comment, e.score_high, e.score_low, e.chain, e.created_at, e.verified,"
    " e.level, e.replay_sha256";

// The best entries are cut to the limit before the join, so the ranking costs one index walk
// of `limit` rows and that many lookups, however many records there are.
const std::string kRankOrder =
    " ORDER BY b.score_high DESC, b.score_low DESC, b.chain DESC, b.created_at, b.entry_id";
// The order is given twice because a join need not keep the order of its inner query. The inner
// table and the cut-down result are both called b, which lets the same ORDER BY text serve in both
// places.
std::string topEntries(const std::string& table) {
    return "SELECT " + kEntryColumns + " FROM (SELECT * FROM " + table + " b" + kRankOrder +
           " LIMIT $1) b JOIN entries e ON e.id = b.entry_id" + kRankOrder;
}
// Built at program start from kEntryColumns and kRankOrder, which must stay defined above it:
// constants in one source file are initialised from top to bottom.
const std::string kTopEntries = topEntries("best_entries");
const std::string kTopVerifiedEntries = topEntries("best_verified_entries");

// $3 is 0 or 1: with 0 every entry passes the test on verified, with 1 only the verified ones do.
const std::string kEntriesForName =
    "SELECT " + kEntryColumns +
    " FROM entries e WHERE e.name = $1 AND e.verified >= $3"
    " ORDER BY e.score_high DESC, e.score_low DESC, e.chain DESC, e.created_at, e.id"
    " LIMIT $2";

const std::string kEntryById = "SELECT " + kEntryColumns + " FROM entries e WHERE e.id = $1";
const std::string kMarkVerified =
    "UPDATE entries SET verified = 1, level = $2, replay_sha256 = $3 WHERE id = $1";
const std::string kInsertReplay = "INSERT INTO replays (entry_id, bytes_hex) VALUES ($1, $2)";
const std::string kReplayById = "SELECT bytes_hex FROM replays WHERE entry_id = $1";

// Walks the index of entries that still hold an address, from the oldest: only the rows
// that are forgotten now.
const std::string kForgetAddresses =
    "UPDATE entries SET client_address = '' WHERE client_address <> '' AND created_at < $1";

// A column that is absent and one that is NULL are both refused, so a caller never takes a missing
// number for zero.
std::int64_t integerAt(const SqlRow& row, std::size_t column) {
    if (column >= row.size() || !row[column]) throw StoreError("missing number in a result");
    return std::stoll(*row[column]);
}

std::vector<RankingEntry> toEntries(const std::vector<SqlRow>& rows) {
    std::vector<RankingEntry> entries;
    entries.reserve(rows.size());
    for (const SqlRow& row : rows) {
        // Only the text columns are checked for NULL here; integerAt checks the numeric ones as
        // they are read.
        if (row.size() != 10 || !row[1] || !row[2] || !row[9])
            throw StoreError("unexpected result shape");
        RankingEntry entry;
        entry.id = integerAt(row, 0);
        entry.name = *row[1];
        entry.comment = *row[2];
        entry.scoreHigh = static_cast<std::uint32_t>(integerAt(row, 3));
        entry.scoreLow = static_cast<std::uint32_t>(integerAt(row, 4));
        entry.maxChain = static_cast<std::uint32_t>(integerAt(row, 5));
        entry.createdAt = integerAt(row, 6);
        entry.verified = integerAt(row, 7) != 0;
        entry.level = static_cast<std::uint32_t>(integerAt(row, 8));
        entry.replayDigest = *row[9];
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The order matches $1 to $6 of keepBestEntry. The id is passed separately because a new entry's
// own id field is ignored in favour of the one the database returned.
std::vector<SqlValue> bestEntryValues(const RankingEntry& entry, std::int64_t id) {
    return {entry.name,
            id,
            std::int64_t{entry.scoreHigh},
            std::int64_t{entry.scoreLow},
            std::int64_t{entry.maxChain},
            entry.createdAt};
}

}  // namespace

// Only ConnectionLost leads to a second try; any other StoreError, such as a commit with unknown
// outcome, goes straight to the caller, since repeating it could store a record twice. A second
// loss is passed on as well. As `work` may run twice, it must not change members that a failed
// first run would leave wrong.
template <typename Work>
auto RankingStore::retriedOnce(Work work) {
    try {
        return work();
    } catch (const ConnectionLost&) {
        return work();
    }
}

RankingStore::RankingStore(std::unique_ptr<SqlConnection> connection)
    : connection_(std::move(connection)) {
    retriedOnce([this] { migrateSchema(*connection_); });
}

// Does not move nextForgetAt_ itself: add does so after the commit, so a transaction that was
// rolled back or run again still does its forgetting.
void RankingStore::forgetIfDue(std::int64_t time, std::int64_t keptSeconds,
                               std::int64_t windowSeconds) {
    if (time < nextForgetAt_) return;
    connection_->query(kForgetAddresses, {time - keptSeconds});
    connection_->query(kForgetClientRequests, {time - windowSeconds});
}

Admission RankingStore::admitIn(const std::string& clientAddress, std::int64_t time,
                                const RateLimit& limit) {
    if (limit.maxRecords <= 0) return Admission::Admitted;
    SqlConnection& db = *connection_;
    // Holds back other transactions of the same client between the count and the insert, so two
    // requests at once cannot both take the last free place. The prefix keeps these keys apart
    // from the "entry " keys of markVerified.
    db.lockKey("client " + clientAddress);
    const std::vector<SqlRow> recent =
        db.query(kCountRecentFromClient, {clientAddress, time - limit.windowSeconds});
    // The new request is not yet in the count: with a limit of 3, two earlier ones admit it and
    // three refuse it. A refused request is not noted, so repeated attempts do not prolong the
    // wait.
    if (recent.empty() || integerAt(recent[0], 0) >= limit.maxRecords) return Admission::OverLimit;
    db.query(kNoteClientRequest, {clientAddress, time});
    return Admission::Admitted;
}

AddResult RankingStore::add(const RankingEntry& entry, const RateLimit& limit,
                            std::int64_t keepAddressSeconds, std::string_view replay,
                            const std::vector<GameIdentity>& games) {
    SqlConnection& db = *connection_;
    // With a window of 60 and keepAddressSeconds of 0, addresses stay for 60 seconds; with 3600
    // they stay for an hour, while the counted requests still go after 60.
    const std::int64_t kept = std::max(limit.windowSeconds, keepAddressSeconds);
    const bool verified = !replay.empty();
    const AddResult result = retriedOnce([&] {
        return withWriteTransaction(db, [&] {
            forgetIfDue(entry.createdAt, kept, limit.windowSeconds);
            // Must come before the lookup below, or two transactions could both find the same game
            // free and both keep it.
            lockGamesFrom(db, games);
            // Asked before admitIn, so a refused game does not use up one of the client's
            // requests. The qualified name is needed because the member function of the same name
            // hides the free one. Returning a refusal still commits, so any forgetting done above
            // is kept.
            if (const auto same = ranking::refusingHolder(db, games, entry.name))
                return AddResult{false, 0, *same};
            if (admitIn(entry.clientAddress, entry.createdAt, limit) == Admission::OverLimit)
                return AddResult{false, 0, 0};
            // Without a replay the entry is stored with level 0, unverified and with an empty
            // digest, whatever level the caller passed.
            const std::vector<SqlRow> inserted = db.query(
                kInsertEntry,
                {entry.name, entry.comment, std::int64_t{entry.scoreHigh},
                 std::int64_t{entry.scoreLow}, std::int64_t{entry.maxChain}, entry.createdAt,
                 entry.clientAddress, std::int64_t{verified ? entry.level : 0},
                 std::int64_t{verified ? 1 : 0}, verified ? sha256Hex(replay) : std::string()});
            if (inserted.empty()) throw StoreError("the insert returned no id");
            const std::int64_t id = integerAt(inserted[0], 0);
            db.query(kKeepBestEntry, bestEntryValues(entry, id));
            if (verified) {
                db.query(kInsertReplay, {id, toHex(replay)});
                db.query(kKeepBestVerifiedEntry, bestEntryValues(entry, id));
                keepGameIdentities(db, id, games);
            }
            return AddResult{true, id, 0};
        });
    });
    // Reached only once the transaction has committed, also when the entry was refused. A record
    // at time 1000 that ran the forgetting sets the next one to 1010; records with earlier times
    // leave it alone.
    if (entry.createdAt >= nextForgetAt_) nextForgetAt_ = entry.createdAt + kForgetIntervalSeconds;
    return result;
}

Admission RankingStore::admit(const std::string& clientAddress, std::int64_t time,
                              const RateLimit& limit) {
    // Without a limit there is nothing to count, so no write transaction is opened.
    if (limit.maxRecords <= 0) return Admission::Admitted;
    return retriedOnce([&] {
        return withWriteTransaction(*connection_,
                                    [&] { return admitIn(clientAddress, time, limit); });
    });
}

FrameCharge RankingStore::chargeFrames(const std::string& clientAddress, std::uint64_t frames,
                                       std::uint64_t framesPerMinute, std::int64_t time) {
    // A rate of 0 means no charging: no account is read or written, and the client is let through.
    if (framesPerMinute == 0) return {true, 0, 0};
    const FrameCharge charge = retriedOnce([&] {
        return withWriteTransaction(*connection_, [&] {
            if (time >= nextAccountsForgetAt_) forgetFullAccountsIn(*connection_, time);
            return chargeFramesIn(*connection_, clientAddress, frames, framesPerMinute, time);
        });
    });
    // Moved after the commit for the same reason as nextForgetAt_ in add.
    if (time >= nextAccountsForgetAt_) nextAccountsForgetAt_ = time + kForgetIntervalSeconds;
    return charge;
}

void RankingStore::giveBackFrames(const std::string& clientAddress, const FrameCharge& charge) {
    // A refused or costless charge took nothing from the account, so the database is left alone.
    if (!charge.taken || charge.costMs == 0) return;
    retriedOnce([&] {
        withWriteTransaction(*connection_, [&] {
            giveBackFramesIn(*connection_, clientAddress, charge);
            // withWriteTransaction keeps the result of its work in a variable, so the lambda has
            // to return some value; this one is not used.
            return 0;
        });
    });
}

MarkResult RankingStore::markVerified(std::int64_t id, const RankingEntry& outcome,
                                      std::string_view replay,
                                      const std::vector<GameIdentity>& games,
                                      std::int64_t* sameGameAs) {
    SqlConnection& db = *connection_;
    return retriedOnce([&] {
        return withWriteTransaction(db, [&] {
            // Always in this order, so that two transactions never wait for each other.
            lockGamesFrom(db, games);
            // Of two uploads for the same entry, the second waits here and then reads the row as
            // the first left it, so it sees verified already set.
            db.lockKey("entry " + std::to_string(id));
            const std::vector<RankingEntry> found = toEntries(db.query(kEntryById, {id}));
            if (found.empty()) return MarkResult::NoSuchEntry;
            const RankingEntry& stored = found[0];
            // A known game is named first: the same game sent twice at once gets the same
            // answer whichever upload marks the entry.
            if (const auto same = ranking::refusingHolder(db, games, stored.name)) {
                // Written only with SameGame; on every other result the caller's variable keeps
                // its old value.
                if (sameGameAs) *sameGameAs = *same;
                return MarkResult::SameGame;
            }
            if (stored.verified) return MarkResult::AlreadyVerified;
            if (stored.scoreHigh != outcome.scoreHigh || stored.scoreLow != outcome.scoreLow ||
                stored.maxChain != outcome.maxChain)
                return MarkResult::OtherRecord;
            db.query(kMarkVerified, {id, std::int64_t{outcome.level}, sha256Hex(replay)});
            db.query(kInsertReplay, {id, toHex(replay)});
            // Uses the stored row rather than `outcome`, so the verified ranking carries the
            // entry's own name and original time. best_entries needs no update, since add already
            // entered the record there and its numbers have not changed.
            db.query(kKeepBestVerifiedEntry, bestEntryValues(stored, id));
            keepGameIdentities(db, id, games);
            return MarkResult::Marked;
        });
    });
}

std::optional<std::int64_t> RankingStore::entryWithSameGame(const GameIdentity& game) {
    // The return type is spelled out because the two returns, nullopt and an integer, would not
    // deduce to one type.
    return retriedOnce([&]() -> std::optional<std::int64_t> {
        const std::optional<GameHolder> holder = ranking::entryWithSameGame(*connection_, game);
        if (!holder) return std::nullopt;
        return holder->entryId;
    });
}

std::optional<std::int64_t> RankingStore::refusingHolder(const std::vector<GameIdentity>& games,
                                                         const std::string& name) {
    return retriedOnce([&] { return ranking::refusingHolder(*connection_, games, name); });
}

std::optional<std::string> RankingStore::replay(std::int64_t id) {
    return retriedOnce([&]() -> std::optional<std::string> {
        const std::vector<SqlRow> rows = connection_->query(kReplayById, {id});
        // An unknown id and an entry without a replay give the same empty answer.
        if (rows.empty() || !rows[0][0]) return std::nullopt;
        return fromHex(*rows[0][0]);
    });
}

std::optional<RankingEntry> RankingStore::entry(std::int64_t id) {
    return retriedOnce([&]() -> std::optional<RankingEntry> {
        std::vector<RankingEntry> found = toEntries(connection_->query(kEntryById, {id}));
        if (found.empty()) return std::nullopt;
        return std::move(found[0]);
    });
}

// `time` is the cut-off itself, not the present from which an age is subtracted as in forgetIfDue.
// An entry made exactly at `time` keeps its address. The call runs at once and leaves the schedule
// of the periodic forgetting as it was.
void RankingStore::forgetAddressesBefore(std::int64_t time) {
    retriedOnce([&] {
        withWriteTransaction(*connection_, [&] {
            connection_->query(kForgetAddresses, {time});
            connection_->query(kForgetClientRequests, {time});
            forgetFullAccountsIn(*connection_, time);
            return 0;
        });
    });
}

std::vector<RankingEntry> RankingStore::topEntries(std::int64_t limit, bool verifiedOnly) {
    // Verified entries have a table of their own, because a name's best verified entry may be a
    // lower one than its best entry overall.
    const std::string& sql = verifiedOnly ? kTopVerifiedEntries : kTopEntries;
    return retriedOnce([&] { return toEntries(connection_->query(sql, {limit})); });
}

std::vector<RankingEntry> RankingStore::entriesForName(const std::string& name, std::int64_t limit,
                                                       bool verifiedOnly) {
    return retriedOnce([&] {
        return toEntries(
            connection_->query(kEntriesForName, {name, limit, std::int64_t{verifiedOnly ? 1 : 0}}));
    });
}

}  // namespace ranking
