// Deciding whether the finished game is the one score.dat now holds, and replacing score.rep.
#include "best_replay.h"

#include <optional>

#include "file_update.h"
#include "score_file.h"

namespace scorefile {

KeepResult keepBestReplay(const std::string& scoreFilePath, const ScoreRecord& bestBefore,
                          const Replay& game, FileLayer& files) {
    const std::optional<std::string> stored = files.readAll(scoreFilePath);
    VerifiedScore now;
    if (!stored || !verifyScoreBytes(*stored, now)) return KeepResult::NotBest;
    const bool newRecord = !(now.record == bestBefore);
    const bool gamesScore = now.record.scoreHigh == game.record.scoreHigh &&
                            now.record.scoreLow == game.record.scoreLow;
    if (!newRecord || !gamesScore) return KeepResult::NotBest;

    const std::string bytes = encodeReplay(game);
    const std::string_view pieces[] = {bytes};
    return updateFile(files, replayPathFor(scoreFilePath), pieces, WhenBusy::GiveUp)
               ? KeepResult::Written
               : KeepResult::Failed;
}

}  // namespace scorefile
