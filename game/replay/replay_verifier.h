// Proving a record: re-plays a replay with the real rules and quiet services and answers the
// score, chain and level the game reaches, or why the replay is refused. Nothing but the
// re-play decides the answer; the replay's own record is only compared with it.
//
// score.rep may hold two games, one for the best score and one for the longest chain. Each is
// re-played; together they prove the best score and the longest chain that any of them
// reaches, at the level of the game that reaches that score. A record is proven when that is
// exactly its score and its chain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_identity.h"
#include "replay_file.h"
#include "score_record.h"

struct ReplayOutcome {
    ScoreRecord record;
    std::uint32_t level = 0;
    std::uint32_t frames = 0;  // play frames re-played

    friend bool operator==(const ReplayOutcome&, const ReplayOutcome&) = default;
};

struct VerifyResult {
    // Set when every game of the file proves its own record: what they prove together (the
    // best score and the longest chain of the games, the level of the game with the best score
    // (the first one on a tie), and the play frames of all games).
    std::optional<ReplayOutcome> outcome;
    std::string refusal;               // why not, for people
    std::vector<ReplayOutcome> games;  // each game's re-play, in file order, when proven
    // The first game's identity, whenever its re-play reached a game over: also when the file
    // is refused for frames after it or for the record it claims, so that a copy of a known
    // game can be named as such. The first game is the one that set the score.
    std::optional<GameIdentity> identity;
    // The identities of the file's further games (the game of the longest chain), likewise.
    std::vector<GameIdentity> laterGames;
};

// Reads and re-plays score.rep's bytes: one game or two (scorefile::decodeReplayFile).
VerifyResult verifyReplayFile(std::string_view bytes);

// verifyReplayFile, then whether the games prove exactly `record`: refused, saying which half
// is not proven, when they reach another score or another chain.
VerifyResult verifyRecord(std::string_view bytes, const ScoreRecord& record);

// Which halves of `record` the proven outcome leaves unproven, for people ("the score is not
// proven: the games reach score 0 120, the record is 0 150"); empty when it proves exactly
// `record`. `scoreText` writes a score; by default its two parts as the record's text does.
using ScoreText = std::string (*)(const ScoreRecord&);
std::string scoreNumber(const ScoreRecord& record);
std::string unprovenHalves(const ReplayOutcome& proven, const ScoreRecord& record,
                           ScoreText scoreText = scoreNumber);

// Re-plays a replay already read. Refused when it was recorded under other rules, is empty or
// longer than scorefile::kMaxReplayFrames, ends in game over before its last frame or not at
// its last frame, or claims a record other than the one its re-play reaches.
VerifyResult verifyReplay(const scorefile::Replay& replay);
