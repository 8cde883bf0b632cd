/*
 * Keeps the record and its replay as two encoded values in browser storage, where the replay
 * counts only together with the record. Reading a replay therefore starts with storedScoreFile,
 * whose bytes storedReplayFile needs for decoding. saveReplay works from the score.dat stored at
 * that moment, so a record saved afterwards plays no part in its decision.
 */
#include "score_storage.h"

#include <optional>

#include "best_replay.h"
#include "browser_page.h"
#include "replay_page.h"
#include "score_file.h"
#include "stored_score.h"

namespace {

constexpr const char* kScoreKey = "score.dat";
constexpr const char* kReplayKey = "score.rep";

std::optional<std::string> storedScoreFile() {
    const auto stored = browser_page::readStorage(kScoreKey);
    return stored ? decodeStoredScore(*stored) : std::nullopt;
}

// The stored score.rep when it stands beside the score.dat bytes `scoreFile`.
std::optional<std::string> storedReplayFile(const std::optional<std::string>& scoreFile) {
    const auto stored = browser_page::readStorage(kReplayKey);
    if (!stored || !scoreFile) return std::nullopt;
    return decodeStoredReplay(*stored, *scoreFile);
}

}  // namespace

void LocalStorageScoreStore::loadRecord(ScoreRecord& record) {
    const std::optional<std::string> bytes = storedScoreFile();
    // With no readable file, default ScoreNumbers go through the same reading rule as parsed ones.
    scorefile::applyReadingRule(
        bytes ? scorefile::parseScoreNumbers(*bytes) : scorefile::ScoreNumbers{}, record);
}

void LocalStorageScoreStore::saveRecord(const ScoreRecord& record) {
    browser_page::writeStorage(kScoreKey, encodeStoredScore(scorefile::formatScoreFile(record)));
}

scorefile::KeepResult LocalStorageScoreStore::saveReplay(const ScoreRecord& bestBefore,
                                                         const scorefile::Replay& game) {
    const std::optional<std::string> scoreFile = storedScoreFile();
    // The stored replay is handed over as a callback, so it is read and decoded only if
    // replayFileToKeep asks for it.
    const std::optional<std::string> bytes = scorefile::replayFileToKeep(
        scoreFile, bestBefore, game, [&] { return storedReplayFile(scoreFile); });
    if (!bytes) return scorefile::KeepResult::NotBest;
    scorefile::KeepResult result = scorefile::KeepResult::Written;
    if (!browser_page::writeStorage(kReplayKey, encodeStoredScore(*bytes))) {
        browser_page::removeStorage(kReplayKey);
        result = scorefile::KeepResult::Failed;
    }
    // Reads storage again instead of passing the new bytes, so after a failed write the page is
    // offered an empty replay.
    replay_page::offerReplay(bestReplay());
    return result;
}

std::string LocalStorageScoreStore::bestReplay() const {
    return storedReplayFile(storedScoreFile()).value_or(std::string());
}
