// The frame accounts' statements, the same text for every database.
#include "frame_charge_store.h"

#include <algorithm>
#include <cmath>

namespace ranking {

namespace {

// Turns a replay's frames into milliseconds and adds them to one stored time per client.
// chargeFramesIn reads and writes that time under the client's lock, and the cost in the
// FrameCharge it returns is what giveBackFramesIn subtracts under the same lock key.
// forgetFullAccountsIn deletes rows whose time has passed, which a charge treats like a missing
// row.
constexpr std::int64_t kMinuteMs = 60'000;

const std::string kAccountOf =
    "SELECT full_at_ms FROM replay_frame_accounts WHERE client_address = $1";
const std::string kKeepAccount =
    "INSERT INTO replay_frame_accounts (client_address, full_at_ms) VALUES ($1, $2)"
    " ON CONFLICT (client_address) DO UPDATE SET full_at_ms = excluded.full_at_ms";
const std::string kGiveBack =
    "UPDATE replay_frame_accounts SET full_at_ms = full_at_ms - $2 WHERE client_address = $1";
const std::string kForgetFull = "DELETE FROM replay_frame_accounts WHERE full_at_ms <= $1";

}  // namespace

FrameCharge chargeFramesIn(SqlConnection& connection, const std::string& client,
                           std::uint64_t frames, std::uint64_t framesPerMinute, std::int64_t now) {
    // A rate of 0 means no limit. Returning here also keeps the division below from a zero
    // divisor, and the cost of 0 makes a later give-back do nothing.
    if (framesPerMinute == 0) return {true, 0, 0};
    connection.lockKey("frames " + client);
    const std::int64_t nowMs = now * 1000;
    std::int64_t fullAt = nowMs;
    const std::vector<SqlRow> rows = connection.query(kAccountOf, {client});
    if (!rows.empty() && rows[0][0])
        fullAt = std::max<std::int64_t>(fullAt, std::stoll(*rows[0][0]));
    // A replay longer than a minute's frames costs the whole minute, no more.
    const double charged = static_cast<double>(std::min(frames, framesPerMinute));
    // Rounded up, so no frame is free: 1 frame at 3600 a minute is 16.67 ms and costs 17.
    const auto cost = static_cast<std::int64_t>(
        std::ceil(static_cast<double>(kMinuteMs) * charged / static_cast<double>(framesPerMinute)));
    const std::int64_t ahead = fullAt + cost - nowMs;
    if (ahead > kMinuteMs) {
        // Rounded up to whole seconds: 90000 ms ahead is 30000 too many and gives 30, 90001 gives
        // 31.
        const std::int64_t seconds = (ahead - kMinuteMs + 999) / 1000;
        return {false, std::max<std::int64_t>(1, seconds), 0};
    }
    connection.query(kKeepAccount, {client, fullAt + cost});
    return {true, 0, cost};
}

void giveBackFramesIn(SqlConnection& connection, const std::string& client,
                      const FrameCharge& charge) {
    if (!charge.taken || charge.costMs == 0) return;
    connection.lockKey("frames " + client);
    connection.query(kGiveBack, {client, charge.costMs});
}

void forgetFullAccountsIn(SqlConnection& connection, std::int64_t now) {
    connection.query(kForgetFull, {now * 1000});
}

}  // namespace ranking
