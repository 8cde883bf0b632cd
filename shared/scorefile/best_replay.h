// score.rep: the replay of the game that holds the best score of score.dat, kept beside it so
// that the record can be proven by re-playing it.
#pragma once

#include <string>

#include "file_layer.h"
#include "replay_file.h"
#include "score_record.h"

namespace scorefile {

enum class KeepResult {
    NotBest,  // score.dat holds no new record of this game's score; score.rep is left as it was
    Written,
    Failed,  // score.rep could not be written; it holds its old content (or is still absent)
};

// Called once score.dat has been written at the end of a game. `bestBefore` is the best
// record as it stood before the game was merged in, `game` the finished game's replay.
// Writes `game` to score.rep (beside `scoreFilePath`) when score.dat, as read back, holds a
// valid record other than `bestBefore` whose score is the game's own: the game raised the best
// score, or equalled it with a longer chain. A score.dat whose write failed holds no such
// record, so score.rep never gets ahead of it. score.dat is only read; score.rep is replaced
// in one step, and never written in place.
KeepResult keepBestReplay(const std::string& scoreFilePath, const ScoreRecord& bestBefore,
                          const Replay& game, FileLayer& files);

}  // namespace scorefile
