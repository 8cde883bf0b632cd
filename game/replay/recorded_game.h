// The rules with the replay recorder wired in, as every shell runs them: the game is given the
// shell's services with the recorder's input and score store in place of the shell's, and each
// frame goes through the recorder. The one score store keeps the record and its replays.
#pragma once

#include <cstdint>

#include "game.h"
#include "replay_recorder.h"
#include "services.h"

class RecordedGame {
public:
    // `services` are the shell's; only their references are kept, so the objects behind them
    // must outlive this one.
    explicit RecordedGame(const Services& services);

    RecordedGame(const RecordedGame&) = delete;
    RecordedGame& operator=(const RecordedGame&) = delete;

    Game& game() { return game_; }
    ReplayRecorder& recorder() { return recorder_; }

    // One frame of the game, recorded; in place of game().step().
    std::int32_t step() { return recorder_.step(game_); }

private:
    ReplayRecorder recorder_;
    Services services_;  // the shell's, with the recorder's input and score store
    Game game_;
};
