// Keeping and finding the stored games' identities.
#include "game_identity_store.h"

#include <set>

#include "hex_text.h"
#include "replay_file.h"
#include "replay_verifier.h"
#include "rules_version.h"
#include "stored_replays.h"

namespace ranking {

namespace {

// Finds out whether a game is already stored and under which name, and keeps the identities of new
// ones. The start state and the sample count narrow the rows in SQL, then isSameGame compares the
// decoded paths one by one. refusingHolder applies this lookup to a whole replay file, and
// keepGameIdentities writes the rows that later lookups read. The two migration functions fill the
// table from replays stored earlier.
const std::string kCandidates =
    "SELECT g.entry_id, g.path_hex, e.name FROM game_identities g"
    " JOIN entries e ON e.id = g.entry_id"
    " WHERE g.start_state = $1 AND g.sample_count >= $2 AND g.sample_count <= $3"
    " ORDER BY g.entry_id, g.game";
const std::string kKeepIdentity =
    "INSERT INTO game_identities (entry_id, game, start_state, sample_count, path_hex)"
    " VALUES ($1, $2, $3, $4, $5)";
// The table as schema version 4 made it, one row per entry, for that version's migration.
const std::string kKeepFirstGameIdentity =
    "INSERT INTO game_identities (entry_id, start_state, sample_count, path_hex)"
    " VALUES ($1, $2, $3, $4)";

}  // namespace

void lockGamesFrom(SqlConnection& connection, const std::vector<GameIdentity>& games) {
    // The set gives the ascending order and takes one lock when two games share a start.
    std::set<std::uint32_t> starts;
    for (const GameIdentity& game : games) starts.insert(game.startState);
    for (const std::uint32_t start : starts)
        connection.lockKey("games from " + std::to_string(start));
}

std::optional<GameHolder> entryWithSameGame(SqlConnection& connection, const GameIdentity& game) {
    // Both ends of the range are included. A fitting length only makes a row a candidate;
    // isSameGame decides.
    const SampleCountRange counts = sampleCountsThatCanMatch(game.path.size());
    const std::vector<SqlRow> rows = connection.query(
        kCandidates,
        {std::int64_t{game.startState}, std::int64_t{counts.lowest}, std::int64_t{counts.highest}});
    for (const SqlRow& row : rows) {
        if (row.size() != 3 || !row[0] || !row[1] || !row[2])
            throw StoreError("unexpected result shape");
        std::optional<std::vector<PathSample>> path = decodePath(fromHex(*row[1]));
        // A damaged row fails the whole lookup. Skipping it could let a game that is already
        // stored pass as new.
        if (!path) throw StoreError("a stored game path has a broken length");
        if (isSameGame(game, GameIdentity{game.startState, std::move(*path)}))
            return GameHolder{std::stoll(*row[0]), *row[2]};
    }
    return std::nullopt;
}

// Suppose the first game is held by entry 7 under `name`. If the second is not stored, the answer
// is nothing; if entry 8 holds it under `name`, the answer is 7; if entry 9 holds it under another
// name, the answer is 9. An empty list also answers nothing, because firstHolder is never set.
std::optional<std::int64_t> refusingHolder(SqlConnection& connection,
                                           const std::vector<GameIdentity>& games,
                                           std::string_view name) {
    std::optional<std::int64_t> firstHolder;
    bool allStored = true;
    for (const GameIdentity& game : games) {
        const std::optional<GameHolder> holder = entryWithSameGame(connection, game);
        if (!holder) {
            allStored = false;
            // The loop goes on after a new game because a later one may still be held under
            // another name.
            continue;
        }
        if (holder->name != name) return holder->entryId;
        if (!firstHolder) firstHolder = holder->entryId;
    }
    if (allStored) return firstHolder;
    return std::nullopt;
}

namespace {

void keepGameIdentity(SqlConnection& connection, std::int64_t entryId, std::int64_t gameIndex,
                      const GameIdentity& game) {
    connection.query(kKeepIdentity,
                     {entryId, gameIndex, std::int64_t{game.startState},
                      static_cast<std::int64_t>(game.path.size()), toHex(encodePath(game.path))});
}

}  // namespace

void keepGameIdentities(SqlConnection& connection, std::int64_t entryId,
                        const std::vector<GameIdentity>& games) {
    // The index becomes part of the primary key (entry_id, game), so the list must stay in file
    // order.
    for (std::size_t index = 0; index < games.size(); ++index)
        keepGameIdentity(connection, entryId, static_cast<std::int64_t>(index), games[index]);
}

void identifyFirstGamesOfStoredReplays(SqlConnection& connection) {
    forEachStoredReplay(connection, [&](std::int64_t entryId, const std::string& bytes) {
        const VerifyResult replayed = verifyReplayFile(bytes);
        if (!replayed.identity) return;
        const GameIdentity& game = *replayed.identity;
        // keepGameIdentity cannot be used here: its statement names the game column, which the
        // table gets only in schema version 5.
        connection.query(kKeepFirstGameIdentity, {entryId, std::int64_t{game.startState},
                                                  static_cast<std::int64_t>(game.path.size()),
                                                  toHex(encodePath(game.path))});
    });
}

void identifyLaterGamesOfStoredReplays(SqlConnection& connection) {
    forEachStoredReplay(connection, [&](std::int64_t entryId, const std::string& bytes) {
        // Only the files of two games need a re-play: the first games are identified already.
        const scorefile::ReplayFileReadResult read =
            scorefile::decodeReplayFile(bytes, kRulesVersion);
        // Starts at 1 because version 5's own statements have already copied the first games in as
        // game 0.
        for (std::size_t index = 1; index < read.games.size(); ++index) {
            const VerifyResult replayed = verifyReplay(read.games[index]);
            if (replayed.identity)
                keepGameIdentity(connection, entryId, static_cast<std::int64_t>(index),
                                 *replayed.identity);
        }
    });
}

}  // namespace ranking
