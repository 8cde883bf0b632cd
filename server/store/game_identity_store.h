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
#include <string_view>
#include <vector>

#include "game_identity.h"
#include "sql_connection.h"

namespace ranking {

// Inside a write transaction: serialises the transaction with every other that looks up or
// keeps a game from the same start as one of `games` (in SQLite the write lock already does),
// so that two uploads of one game cannot both find it missing. The starts are locked in
// ascending order, so two transactions never wait for each other.
void lockGamesFrom(SqlConnection& connection, const std::vector<GameIdentity>& games);

// An entry that holds a game, and the name it is kept under.
struct GameHolder {
    std::int64_t entryId = 0;
    std::string name;
};

// The first entry (by id) whose stored games include `game`, if any: the entry that holds it.
std::optional<GameHolder> entryWithSameGame(SqlConnection& connection, const GameIdentity& game);

// Whether `games` (a replay file's, in file order) may prove a record kept under `name`; if
// not, the entry that holds them. A stored game proves a record again only under the exact
// name (the same bytes) of the entry that holds it, beside a game that is not stored yet: the
// same player's new record may keep their own older game of the score or of the chain, but
// nobody else may use it, and a file whose games are all stored proves nothing new. Answers
// the first entry (by the games' order) that holds one of them under another name, else the
// entry that holds the first game when all are stored, else nothing.
std::optional<std::int64_t> refusingHolder(SqlConnection& connection,
                                           const std::vector<GameIdentity>& games,
                                           std::string_view name);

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
