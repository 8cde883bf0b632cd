// The identities of the stored games (see game_identity.h), so that one game proves one record
// only: table game_identities (schema version 4) holds, for every entry with a replay, the
// start of its game, the number of samples of its path and the path itself. Its index on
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
// keeps a game from the same start (in SQLite the write lock already does), so that two
// uploads of one game cannot both find it missing.
void lockGamesFrom(SqlConnection& connection, const GameIdentity& game);

// The first entry (by id) whose stored game is `game`, if any.
std::optional<std::int64_t> entryWithSameGame(SqlConnection& connection, const GameIdentity& game);

// Keeps `game` as the game of entry `entryId`.
void keepGameIdentity(SqlConnection& connection, std::int64_t entryId, const GameIdentity& game);

// Re-plays every stored replay and keeps the identity of its game; a replay that can no longer
// be re-played to its game over (made under other rules) is left without one. For the
// migration that adds the table.
void identifyStoredReplays(SqlConnection& connection);

}  // namespace ranking
