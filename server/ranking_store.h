// Where the ranking's records are kept: one small interface over an SQL connection, the same
// statements for SQLite and PostgreSQL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ranking_entry.h"
#include "sql_connection.h"

namespace ranking {

// At most `maxRecords` stored records per client address within `windowSeconds` before the
// time of a new one; a maxRecords of 0 means no limit.
struct RateLimit {
    std::int64_t maxRecords = 0;
    std::int64_t windowSeconds = 60;
};

struct AddResult {
    bool stored = false;  // false: the client address is over its rate limit
    std::int64_t id = 0;  // of the new entry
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
    AddResult add(const RankingEntry& entry, const RateLimit& limit,
                  std::int64_t keepAddressSeconds = 0);

    // Empties the client address of every entry made before `time`.
    void forgetAddressesBefore(std::int64_t time);

    // Each name's best entry (highest score, then longest chain, then earliest), best first.
    std::vector<RankingEntry> topEntries(std::int64_t limit);

    // All entries of one name in the same order.
    std::vector<RankingEntry> entriesForName(const std::string& name, std::int64_t limit);

private:
    // Runs `work` again once, on a new connection, when the first try met a dropped one.
    template <typename Work>
    auto retriedOnce(Work work);

    std::unique_ptr<SqlConnection> connection_;
    std::int64_t nextForgetAt_ = 0;  // record time of this store's next forgetting
};

}  // namespace ranking
