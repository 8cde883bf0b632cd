/*
 * Stands in for storage: loading applies default score numbers through the shared reading rule,
 * and replays are declined.
 */
#include "no_score_store.h"

#include "best_replay.h"
#include "score_file.h"

void NoScoreStore::loadRecord(ScoreRecord& record) {
    scorefile::applyReadingRule(scorefile::ScoreNumbers{}, record);
}

scorefile::KeepResult NoScoreStore::saveReplay(const ScoreRecord&, const scorefile::Replay&) {
    return scorefile::KeepResult::NotBest;
}
