// The score store over files: score.dat at a path and score.rep beside it, read and written as
// the Windows game does (the shared score file functions), for the Windows game and the tools.
#pragma once

#include <string>

#include "file_layer.h"
#include "services.h"

class FileScoreStore final : public ScoreStore {
public:
    // score.dat is `scoreFilePath`; score.rep is written through `files`.
    explicit FileScoreStore(std::string scoreFilePath,
                            scorefile::FileLayer& files = scorefile::systemFileLayer());

    void loadRecord(ScoreRecord& record) override;
    void saveRecord(const ScoreRecord& record) override;
    scorefile::KeepResult saveReplay(const ScoreRecord& bestBefore,
                                     const scorefile::Replay& game) override;

    const std::string& scoreFilePath() const { return scoreFilePath_; }

private:
    std::string scoreFilePath_;
    scorefile::FileLayer& files_;
};
