// The ranking's statements, the same text for every database.
#include "ranking_store.h"

#include <algorithm>

#include "ranking_schema.h"

namespace ranking {

namespace {

// Keeps ranking entries in two tables: `entries` takes every stored record, while `best_entries`
// holds one row per name pointing at that name's best record. `add` does its work in one write
// transaction: it may clear old client addresses, checks the rate limit, inserts the record and
// then offers it to `best_entries`. The read methods select the same seven columns, and
// `toEntries` turns the rows back into entries. Database work runs through `retriedOnce`, so each
// piece must be repeatable from its start. The constructor brings the schema up to date before any
// of these statements runs.
const std::string kInsertEntry =
    "INSERT INTO entries"
    " (name, comment, score_high, score_low, chain, created_at, client_address)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id";

// A name's best entry changes only for a strictly better record, so among equal records the
// earliest stays.
const std::string kKeepBestEntry =
    "INSERT INTO best_entries (name, entry_id, score_high, score_low, chain, created_at)"
    " VALUES ($1, $2, $3, $4, $5, $6)"
    " ON CONFLICT (name) DO UPDATE SET entry_id = excluded.entry_id,"
    " score_high = excluded.score_high, score_low = excluded.score_low,"
    " chain = excluded.chain, created_at = excluded.created_at"
    " WHERE (excluded.score_high, excluded.score_low, excluded.chain)"
    " > (best_entries.score_high, best_entries.score_low, best_entries.chain)";

// The bound is exclusive: with a 60 second window and a new record at 1000, a record made at 940
// no longer counts but one made at 941 does.
const std::string kCountRecentFromClient =
    "SELECT COUNT(*) FROM entries WHERE client_address = $1 AND created_at > $2";

// `toEntries` reads these columns by position, so a change of their order or number must be made
// there as well.
const std::string kEntryColumns =
    "e.id, e.name, e.comment, e.score_high, e.score_low, e.chain, e.created_at";

// The best entries are cut to the limit before the join, so the ranking costs one index walk
// of `limit` rows and that many lookups, however many records there are.
const std::string kRankOrder =
    " ORDER BY b.score_high DESC, b.score_low DESC, b.chain DESC, b.created_at, b.entry_id";
// The order is stated twice for two reasons: the inner one decides which rows survive the limit,
// and the outer one is needed because a join does not promise to keep the order of its input.
const std::string kTopEntries = "SELECT " + kEntryColumns + " FROM (SELECT * FROM best_entries b" +
                                kRankOrder + " LIMIT $1) b JOIN entries e ON e.id = b.entry_id" +
                                kRankOrder;

// Reads `entries` rather than `best_entries`, so a name's weaker records are listed too. The final
// `e.id` settles records equal in score, chain and time, which keeps the order the same from call
// to call.
const std::string kEntriesForName =
    "SELECT " + kEntryColumns +
    " FROM entries e WHERE e.name = $1"
    " ORDER BY e.score_high DESC, e.score_low DESC, e.chain DESC, e.created_at, e.id"
    " LIMIT $2";

// Walks the index of entries that still hold an address, from the oldest: only the rows
// that are forgotten now.
const std::string kForgetAddresses =
    "UPDATE entries SET client_address = '' WHERE client_address <> '' AND created_at < $1";

// SQL values arrive as optional text. A missing column and a NULL are treated alike, as a
// StoreError, so neither can pass for a zero.
std::int64_t integerAt(const SqlRow& row, std::size_t column) {
    if (column >= row.size() || !row[column]) throw StoreError("missing number in a result");
    return std::stoll(*row[column]);
}

std::vector<RankingEntry> toEntries(const std::vector<SqlRow>& rows) {
    std::vector<RankingEntry> entries;
    entries.reserve(rows.size());
    for (const SqlRow& row : rows) {
        // Name and comment are dereferenced directly below, so they are checked here; the numeric
        // columns are checked by `integerAt`.
        if (row.size() != 7 || !row[1] || !row[2]) throw StoreError("unexpected result shape");
        RankingEntry entry;
        entry.id = integerAt(row, 0);
        entry.name = *row[1];
        entry.comment = *row[2];
        entry.scoreHigh = static_cast<std::uint32_t>(integerAt(row, 3));
        entry.scoreLow = static_cast<std::uint32_t>(integerAt(row, 4));
        entry.maxChain = static_cast<std::uint32_t>(integerAt(row, 5));
        entry.createdAt = integerAt(row, 6);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

// The second call stands outside the try block, so a connection lost again reaches the caller
// instead of starting a third attempt. `work` is called from its beginning both times and must not
// keep partial results from the first.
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

AddResult RankingStore::add(const RankingEntry& entry, const RateLimit& limit,
                            std::int64_t keepAddressSeconds) {
    SqlConnection& db = *connection_;
    // Addresses must be kept at least as long as the rate window, because the count finds a
    // client's records by address and a cleared one would drop out of it. With a window of 60 and
    // 3600 seconds to keep, an entry made at 10000 clears addresses of entries made before 6400.
    const std::int64_t kept = std::max(limit.windowSeconds, keepAddressSeconds);
    // Decided once, outside the retried work, so that a second attempt does the same forgetting as
    // the first.
    const bool forget = entry.createdAt >= nextForgetAt_;
    const AddResult result = retriedOnce([&] {
        return withWriteTransaction(db, [&] {
            if (forget) db.query(kForgetAddresses, {entry.createdAt - kept});
            if (limit.maxRecords > 0) {
                // The key is locked before the count, because counting and inserting are separate
                // statements: two adds from one address could otherwise both see room for a last
                // record.
                db.lockKey("client " + entry.clientAddress);
                const std::vector<SqlRow> recent =
                    db.query(kCountRecentFromClient,
                             {entry.clientAddress, entry.createdAt - limit.windowSeconds});
                // The new record is not in the count yet, hence `>=`: with a maximum of 3, the
                // third record finds 2 and is stored, and the fourth finds 3 and is refused.
                if (recent.empty() || integerAt(recent[0], 0) >= limit.maxRecords)
                    return AddResult{false, 0};
            }
            const std::vector<SqlRow> inserted =
                db.query(kInsertEntry, {entry.name, entry.comment, std::int64_t{entry.scoreHigh},
                                        std::int64_t{entry.scoreLow}, std::int64_t{entry.maxChain},
                                        entry.createdAt, entry.clientAddress});
            if (inserted.empty()) throw StoreError("the insert returned no id");
            const std::int64_t id = integerAt(inserted[0], 0);
            // Runs in the same transaction as the insert, so `best_entries` cannot end up naming
            // an entry that was rolled back. For a record no better than the name's present best
            // the statement changes nothing.
            db.query(kKeepBestEntry,
                     {entry.name, id, std::int64_t{entry.scoreHigh}, std::int64_t{entry.scoreLow},
                      std::int64_t{entry.maxChain}, entry.createdAt});
            return AddResult{true, id};
        });
    });
    // Moved on only after the transaction has returned. If it throws, the old time stands and the
    // next add tries the forgetting again.
    if (forget) nextForgetAt_ = entry.createdAt + kForgetIntervalSeconds;
    return result;
}

void RankingStore::forgetAddressesBefore(std::int64_t time) {
    retriedOnce([&] {
        withWriteTransaction(*connection_, [&] {
            connection_->query(kForgetAddresses, {time});
            return 0;
        });
    });
}

std::vector<RankingEntry> RankingStore::topEntries(std::int64_t limit) {
    return retriedOnce([&] { return toEntries(connection_->query(kTopEntries, {limit})); });
}

std::vector<RankingEntry> RankingStore::entriesForName(const std::string& name,
                                                       std::int64_t limit) {
    return retriedOnce([&] {
        return toEntries(connection_->query(kEntriesForName, {name, limit}));
    });
}

}  // namespace ranking
