// Proving a record: re-plays a replay with the real rules and quiet services and answers the
// score, chain and level the game reaches, or why the replay is refused. Nothing but the
// re-play decides the answer; the replay's own record is only compared with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
    std::optional<ReplayOutcome> outcome;  // set when the replay proves its record
    std::string refusal;                   // why not, for people
    // The re-played game's identity, whenever the re-play reached a game over: also when the
    // replay is refused for frames after it or for the record it claims, so that a copy of a
    // known game can be named as such.
    std::optional<GameIdentity> identity;
};

// Reads and re-plays a replay file's bytes.
VerifyResult verifyReplayFile(std::string_view bytes);

// Re-plays a replay already read. Refused when it was recorded under other rules, is empty or
// longer than scorefile::kMaxReplayFrames, ends in game over before its last frame or not at
// its last frame, or claims a record other than the one its re-play reaches.
VerifyResult verifyReplay(const scorefile::Replay& replay);
