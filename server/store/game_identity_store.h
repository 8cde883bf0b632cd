// The identities of the stored games (see game_identity.h), so that one game proves one record
// only: table game_identities holds, for every game of every entry with a replay (keyed by the
// entry and the game's place in the replay file: 0 for the game of the score, 1 for the game
// of the longest chain), the start of the game, the number of samples of its path and the path
// itself. Its index on
// (start, sample count) finds every stored game that can be the same as a new one, so a lookup
// reads only the few games played from the same start with a path of a fitting length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_identity.h"
#include "sql_connection.h"

namespace ranking {

// Inside a write transaction: serialises the transaction with every other that looks up or
// keeps a game from the same start as one of `games` (in SQLite the write lock already does),
// so that two uploads of one game cannot both find it missing. The starts are locked in
// ascending order, so two transactions never wait for each other.
void lockGamesFrom(SqlConnection& connection, const std::vector<GameIdentity>& games);

// The first entry (by id) whose stored games include `game`, if any.
std::optional<std::int64_t> entryWithSameGame(SqlConnection& connection, const GameIdentity& game);

// The entry that holds the first of `games` (in their order) that is stored, if any.
std::optional<std::int64_t> entryWithAnyOf(SqlConnection& connection,
                                           const std::vector<GameIdentity>& games);

// Keeps `games` as the games of entry `entryId`, each under its place in the list (its place
// in the replay file).
void keepGameIdentities(SqlConnection& connection, std::int64_t entryId,
                        const std::vector<GameIdentity>& games);

// For the migrations. A game that can no longer be re-played to its game over (made under
// other rules) is left without an identity.
// Re-plays every stored replay and keeps the identity of its first game in the table as
// schema version 4 made it (one row per entry).
void identifyFirstGamesOfStoredReplays(SqlConnection& connection);
// Re-plays the further games of every stored replay file that holds more than one and keeps
// their identities beside the first game's (schema version 5).
void identifyLaterGamesOfStoredReplays(SqlConnection& connection);

}  // namespace ranking
