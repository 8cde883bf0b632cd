// score.rep: the replays of the games that hold the best record of score.dat, kept beside it
// so that the record can be proven by re-playing them. One game when it set both the best
// score and the longest chain; two when they come from different games (the game of the
// best score first).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "file_layer.h"
#include "replay_file.h"
#include "score_record.h"

namespace scorefile {

enum class KeepResult {
    NotBest,  // the game adds nothing to the record score.dat holds; score.rep is left as it was
    Written,
    Failed,  // score.rep could not be written; it holds its old content (or is still absent)
};

// The games that prove `record`, chosen from the finished `game` and the games score.rep
// held before it (`heldBefore`, asked for only when `game` does not prove the whole record):
// the game that reaches the record's score and the game that reaches its chain, preferring
// `game`. Nothing when `record` is no new record (it equals `bestBefore`) or `game` reaches
// neither of its numbers. A half that no game reaches is left unproven.
std::optional<std::vector<Replay>> gamesToKeep(
    const ScoreRecord& record, const ScoreRecord& bestBefore, const Replay& game,
    const std::function<std::vector<Replay>()>& heldBefore);

// The games of a kept score.rep's bytes under `rulesVersion`; none when there is no file or
// it is not a whole replay file.
std::vector<Replay> keptGames(const std::optional<std::string>& bytes, std::uint16_t rulesVersion);

// Whether kept games stand beside `record`: none goes beyond its score or chain and one
// reaches its score or its chain.
bool provesPartOf(const std::vector<Replay>& games, const ScoreRecord& record);

// score.rep's new bytes once `game` has ended, for score.dat's bytes as kept now (none: no
// file) and score.rep's as kept before (asked for only when needed); nothing when score.rep
// stays as it is: score.dat holds no valid record, or gamesToKeep chooses nothing.
std::optional<std::string> replayFileToKeep(
    const std::optional<std::string>& scoreFileBytes, const ScoreRecord& bestBefore,
    const Replay& game, const std::function<std::optional<std::string>()>& replayFileBytes);

// Called once score.dat has been written at the end of a game. `bestBefore` is the best
// record as it stood before the game was merged in, `game` the finished game's replay.
// Replaces score.rep (beside `scoreFilePath`) with the games gamesToKeep chooses for the
// record score.dat, as read back, holds. A score.dat whose write failed holds no new record,
// so score.rep never gets ahead of it. score.dat is only read; score.rep is read only when
// the game does not prove the whole record, and replaced in one step, never written in place.
KeepResult keepBestReplay(const std::string& scoreFilePath, const ScoreRecord& bestBefore,
                          const Replay& game, FileLayer& files);

}  // namespace scorefile
