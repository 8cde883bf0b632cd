// Keeping and finding the stored games' identities.
#include "game_identity_store.h"

#include "hex_text.h"
#include "replay_verifier.h"

namespace ranking {

namespace {

const std::string kCandidates =
    "SELECT entry_id, path_hex FROM game_identities"
    " WHERE start_state = $1 AND sample_count >= $2 AND sample_count <= $3 ORDER BY entry_id";
const std::string kKeepIdentity =
    "INSERT INTO game_identities (entry_id, start_state, sample_count, path_hex)"
    " VALUES ($1, $2, $3, $4)";
// A page of stored replays at a time, so a large database is never read into memory whole.
const std::string kStoredReplays =
    "SELECT entry_id, bytes_hex FROM replays WHERE entry_id > $1 ORDER BY entry_id LIMIT 256";

}  // namespace

void lockGamesFrom(SqlConnection& connection, const GameIdentity& game) {
    connection.lockKey("games from " + std::to_string(game.startState));
}

std::optional<std::int64_t> entryWithSameGame(SqlConnection& connection, const GameIdentity& game) {
    const SampleCountRange counts = sampleCountsThatCanMatch(game.path.size());
    const std::vector<SqlRow> rows = connection.query(
        kCandidates,
        {std::int64_t{game.startState}, std::int64_t{counts.lowest}, std::int64_t{counts.highest}});
    for (const SqlRow& row : rows) {
        if (row.size() != 2 || !row[0] || !row[1]) throw StoreError("unexpected result shape");
        std::optional<std::vector<PathSample>> path = decodePath(fromHex(*row[1]));
        if (!path) throw StoreError("a stored game path has a broken length");
        if (isSameGame(game, GameIdentity{game.startState, std::move(*path)}))
            return std::stoll(*row[0]);
    }
    return std::nullopt;
}

void keepGameIdentity(SqlConnection& connection, std::int64_t entryId, const GameIdentity& game) {
    connection.query(kKeepIdentity,
                     {entryId, std::int64_t{game.startState},
                      static_cast<std::int64_t>(game.path.size()), toHex(encodePath(game.path))});
}

void identifyStoredReplays(SqlConnection& connection) {
    std::int64_t after = 0;
    for (;;) {
        const std::vector<SqlRow> rows = connection.query(kStoredReplays, {after});
        if (rows.empty()) return;
        for (const SqlRow& row : rows) {
            if (row.size() != 2 || !row[0] || !row[1]) throw StoreError("unexpected result shape");
            after = std::stoll(*row[0]);
            const VerifyResult replayed = verifyReplayFile(fromHex(*row[1]));
            if (replayed.identity) keepGameIdentity(connection, after, *replayed.identity);
        }
    }
}

}  // namespace ranking
