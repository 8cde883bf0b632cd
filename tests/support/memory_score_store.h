// A score store double that keeps score.dat's and score.rep's bytes in memory, by the same
// rules as the stores of the programs (the game's reading rule, the exact file bytes, the
// choice of the games that prove the record), logs every call and can be told to lose the
// saves, as a full disk or a refused storage would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "best_replay.h"
#include "replay_file.h"
#include "score_file.h"
#include "services.h"

class MemoryScoreStore final : public ScoreStore {
public:
    std::optional<std::string> scoreFile;   // score.dat's bytes; none: no file
    std::optional<std::string> replayFile;  // score.rep's bytes; none: no file
    std::vector<std::string> calls;         // "load", "saveRecord", "saveReplay" in order
    bool failRecordSaves = false;
    bool failReplaySaves = false;

    void loadRecord(ScoreRecord& record) override {
        calls.push_back("load");
        scorefile::applyReadingRule(
            scoreFile ? scorefile::parseScoreNumbers(*scoreFile) : scorefile::ScoreNumbers{},
            record);
    }

    void saveRecord(const ScoreRecord& record) override {
        calls.push_back("saveRecord");
        if (!failRecordSaves) scoreFile = scorefile::formatScoreFile(record);
    }

    scorefile::KeepResult saveReplay(const ScoreRecord& bestBefore,
                                     const scorefile::Replay& game) override {
        calls.push_back("saveReplay");
        std::optional<std::string> bytes =
            scorefile::replayFileToKeep(scoreFile, bestBefore, game, [&] { return replayFile; });
        if (!bytes) return scorefile::KeepResult::NotBest;
        if (failReplaySaves) return scorefile::KeepResult::Failed;
        replayFile = std::move(bytes);
        return scorefile::KeepResult::Written;
    }
};
