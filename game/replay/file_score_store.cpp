// score.dat through the score file's own functions (which read with the C library and write
// through the system's file layer, as the game always has); score.rep through `files`.
#include "file_score_store.h"

#include <utility>

#include "best_replay.h"
#include "score_file.h"

FileScoreStore::FileScoreStore(std::string scoreFilePath, scorefile::FileLayer& files)
    : scoreFilePath_(std::move(scoreFilePath)), files_(files) {}

void FileScoreStore::loadRecord(ScoreRecord& record) {
    scorefile::readIntoRecord(scoreFilePath_, record);
}

void FileScoreStore::saveRecord(const ScoreRecord& record) {
    scorefile::writeScoreFile(scoreFilePath_, record);
}

scorefile::KeepResult FileScoreStore::saveReplay(const ScoreRecord& bestBefore,
                                                 const scorefile::Replay& game) {
    return scorefile::keepBestReplay(scoreFilePath_, bestBefore, game, files_);
}
