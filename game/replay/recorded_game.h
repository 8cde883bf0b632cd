// The rules with the replay recorder wired in, as every shell runs them: the game is given the
// shell's services with the recorder's input in place of the shell's, and each frame goes
// through the recorder. score.dat and score.rep share one path, so score.rep always lands
// beside the score.dat the game writes.
#pragma once

#include <cstdint>
#include <string>

#include "file_layer.h"
#include "game.h"
#include "replay_recorder.h"
#include "score_file.h"
#include "services.h"

class RecordedGame {
public:
    // `services` are the shell's; only their references are kept, so the objects behind them
    // must outlive this one. score.rep is written through `files`.
    explicit RecordedGame(const Services& services,
                          const std::string& scoreFilePath = scorefile::kFileName,
                          scorefile::FileLayer& files = scorefile::systemFileLayer());

    RecordedGame(const RecordedGame&) = delete;
    RecordedGame& operator=(const RecordedGame&) = delete;

    Game& game() { return game_; }
    ReplayRecorder& recorder() { return recorder_; }

    // One frame of the game, recorded; in place of game().step().
    std::int32_t step() { return recorder_.step(game_); }

private:
    ReplayRecorder recorder_;
    Services services_;  // the shell's, with the recorder's input
    Game game_;
};
