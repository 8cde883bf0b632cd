// The web game's score store: score.dat and score.rep kept in the browser's local storage as
// the exact bytes of the files the Windows game writes (see stored_score.h), so they outlive
// the page. A stored value that is damaged reads as no file.
#pragma once

#include <string>

#include "services.h"

class LocalStorageScoreStore final : public ScoreStore {
public:
    void loadRecord(ScoreRecord& record) override;
    // Stores score.dat's bytes for `record`; when the storage refuses, the old value stays.
    void saveRecord(const ScoreRecord& record) override;
    // Stores score.rep's new bytes (or, when they cannot be stored, removes the stored replay,
    // so that an older replay never stands beside a newer record), then offers the page's bar
    // the replay now kept.
    scorefile::KeepResult saveReplay(const ScoreRecord& bestBefore,
                                     const scorefile::Replay& game) override;

    // The stored score.rep's bytes when they stand beside the stored record; empty otherwise.
    std::string bestReplay() const;
};
