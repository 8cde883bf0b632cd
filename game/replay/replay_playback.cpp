// Walking the runs of a replay one frame per step, as the verifier does, but on a game the
// shell draws and sounds.
#include "replay_playback.h"

#include <utility>

#include "replay_play.h"

std::int32_t ReplayPlayback::Buttons::isPressed(std::int32_t button, std::int32_t keySet) {
    return heldButton(held_, button, keySet);
}

ReplayPlayback::ReplayPlayback(scorefile::Replay replay)
    : replay_(std::move(replay)), total_(static_cast<std::uint32_t>(replay_.frameCount())) {}

void ReplayPlayback::begin(Game& game) {
    enterReplayStart(game, replay_.start);
    started_ = false;
    ended_ = false;
    played_ = 0;
    run_ = 0;
    intoRun_ = 0;
    disagreement_.clear();
}

void ReplayPlayback::step(Game& game) {
    if (!started_) {
        buttons_.hold(0);
        game.step();
        started_ = true;
        return;
    }
    if (!ended_ && game.scene == Scene::GameOver) {
        disagreement_ = overBeforeLastFrame(played_, total_);
        ended_ = true;
    }
    if (ended_) {
        buttons_.hold(0);
        game.step();
        return;
    }
    while (run_ < replay_.runs.size() && intoRun_ >= replay_.runs[run_].frames) {
        ++run_;
        intoRun_ = 0;
    }
    buttons_.hold(run_ < replay_.runs.size() ? heldMaskOf(replay_.runs[run_].buttons) : 0);
    game.step();
    ++intoRun_;
    ++played_;
    if (played_ >= total_) finish(game);
}

void ReplayPlayback::finish(const Game& game) {
    ended_ = true;
    if (game.scene != Scene::GameOver) {
        disagreement_ = inPlayAfterLastFrame(total_);
        return;
    }
    const ScoreRecord reached = recordOf(game);
    const auto level = static_cast<std::uint32_t>(game.level);
    if (!(reached == replay_.record) || level != replay_.level) {
        disagreement_ = "the replay claims " + recordText(replay_.record, replay_.level) +
                        ", the game played back reaches " + recordText(reached, level);
    }
}

std::int32_t playbackSteps(std::int32_t due, std::int32_t speed) {
    switch (speed) {
        case 0: return 0;
        case 2: return due * 2;
        case 4: return due * 4;
        default: return due;
    }
}
