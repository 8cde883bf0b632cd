// What each client address group has spent on re-plays, kept in the database so that every
// server sharing it charges the same account. An account is a bucket of one minute's frames
// that refills continuously; it is kept as one row, the time at which the bucket is full
// again (table replay_frame_accounts), so a charge is one locked read and one write. A
// replay of `framesPerMinute` frames fills a minute: each frame costs 60 s / framesPerMinute
// of that time, a charge is taken while the account's time stays within a minute ahead of
// now, and an account whose time has passed is full, the same as having no row.
#pragma once

#include <cstdint>
#include <string>

#include "sql_connection.h"

namespace ranking {

struct FrameCharge {
    bool taken = false;
    std::int64_t retryAfterSeconds = 0;  // when not taken: until the charge would be taken
    std::int64_t costMs = 0;             // when taken: what it moved the account's time on
};

// Inside a write transaction: charges `frames` (at most one minute's) to `client` at `now`
// (seconds since 1970), or refuses and changes nothing. Serialised with every other charge to
// the same client.
FrameCharge chargeFramesIn(SqlConnection& connection, const std::string& client,
                           std::uint64_t frames, std::uint64_t framesPerMinute, std::int64_t now);

// Inside a write transaction: gives back a charge that was taken, when its re-play did not
// run.
void giveBackFramesIn(SqlConnection& connection, const std::string& client,
                      const FrameCharge& charge);

// Inside a write transaction: forgets the accounts that are full at `now`.
void forgetFullAccountsIn(SqlConnection& connection, std::int64_t now);

}  // namespace ranking
