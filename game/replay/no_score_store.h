// The score store of a re-play (the verifier, a watched replay, the ranking server): nothing is
// kept and nothing was kept before, so the title reads a record as from a missing score.dat.
#pragma once

#include "services.h"

class NoScoreStore final : public ScoreStore {
public:
    void loadRecord(ScoreRecord& record) override;
    void saveRecord(const ScoreRecord&) override {}
    scorefile::KeepResult saveReplay(const ScoreRecord&, const scorefile::Replay&) override;
};
