// Choosing the games that prove the record score.dat now holds, and replacing score.rep.
#include "best_replay.h"

#include "file_update.h"
#include "score_file.h"

namespace scorefile {
namespace {

bool reachesScore(const Replay& game, const ScoreRecord& record) {
    return game.record.scoreHigh == record.scoreHigh && game.record.scoreLow == record.scoreLow;
}

bool reachesChain(const Replay& game, const ScoreRecord& record) {
    return game.record.maxChain == record.maxChain;
}

// The high part decides first and the low part counts only when the high parts are equal. Equal
// values are within the record.
bool withinRecord(const Replay& game, const ScoreRecord& record) {
    const bool scoreWithin =
        game.record.scoreHigh < record.scoreHigh ||
        (game.record.scoreHigh == record.scoreHigh && game.record.scoreLow <= record.scoreLow);
    return scoreWithin && game.record.maxChain <= record.maxChain;
}

}  // namespace

std::optional<std::vector<Replay>> gamesToKeep(
    const ScoreRecord& record, const ScoreRecord& bestBefore, const Replay& game,
    const std::function<std::vector<Replay>()>& heldBefore) {
    const bool score = reachesScore(game, record);
    const bool chain = reachesChain(game, record);
    // A game beyond the record is refused as well: the record does not include it, as when
    // score.dat could not be written.
    if (record == bestBefore || !withinRecord(game, record) || (!score && !chain)) {
        return std::nullopt;
    }
    if (score && chain) return std::vector<Replay>{game};

    // Reached only when the game proves exactly one half, so the old replays are not read
    // otherwise.
    const std::vector<Replay> held = heldBefore();
    const Replay* other = nullptr;
    for (const Replay& kept : held) {
        // Looks for the half the game lacks. With a record of score 5000 and chain 40, a game of
        // 5000 and 30 needs a kept game whose chain is 40 and whose score is at most 5000. The
        // first match is taken.
        if (withinRecord(kept, record) &&
            (score ? reachesChain(kept, record) : reachesScore(kept, record))) {
            other = &kept;
            break;
        }
    }
    if (other == nullptr) return std::vector<Replay>{game};
    // Whichever game is new, the one with the best score goes first.
    if (score) return std::vector<Replay>{game, *other};
    return std::vector<Replay>{*other, game};
}

std::vector<Replay> keptGames(const std::optional<std::string>& bytes, std::uint16_t rulesVersion) {
    if (!bytes) return {};
    return decodeReplayFile(*bytes, rulesVersion).games;
}

// One game beyond the record rejects the whole list, and an empty list proves nothing.
bool provesPartOf(const std::vector<Replay>& games, const ScoreRecord& record) {
    bool reaches = false;
    for (const Replay& game : games) {
        if (!withinRecord(game, record)) return false;
        reaches = reaches || reachesScore(game, record) || reachesChain(game, record);
    }
    return reaches;
}

std::optional<std::string> replayFileToKeep(
    const std::optional<std::string>& scoreFileBytes, const ScoreRecord& bestBefore,
    const Replay& game, const std::function<std::optional<std::string>()>& replayFileBytes) {
    VerifiedScore now;
    if (!scoreFileBytes || !verifyScoreBytes(*scoreFileBytes, now)) return std::nullopt;
    // The old replays are decoded under the finished game's rules version, and only if gamesToKeep
    // calls this function.
    const auto games = gamesToKeep(now.record, bestBefore, game,
                                   [&] { return keptGames(replayFileBytes(), game.rulesVersion); });
    if (!games) return std::nullopt;
    return encodeReplayFile(*games);
}

// Must run after score.dat is written, as the record is read back from that file. The replay path
// is derived from the score path, and its file is read through the callback only on demand.
KeepResult keepBestReplay(const std::string& scoreFilePath, const ScoreRecord& bestBefore,
                          const Replay& game, FileLayer& files) {
    const std::string replayPath = replayPathFor(scoreFilePath);
    const std::optional<std::string> bytes = replayFileToKeep(
        files.readAll(scoreFilePath), bestBefore, game, [&] { return files.readAll(replayPath); });
    if (!bytes) return KeepResult::NotBest;
    // The piece is only a view, so bytes has to live until updateFile returns.
    const std::string_view pieces[] = {*bytes};
    return updateFile(files, replayPath, pieces, WhenBusy::GiveUp) ? KeepResult::Written
                                                                   : KeepResult::Failed;
}

}  // namespace scorefile
