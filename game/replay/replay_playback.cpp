// Walking the runs of a replay one frame per step, as the verifier does, but on a game the
// shell draws and sounds.
#include "replay_playback.h"

#include <utility>

#include "replay_play.h"

// The cursor points into replay_.runs, not into the parameter, which has been moved from. This
// relies on replay_ being declared before cursor_ and total_.
ReplayPlayback::ReplayPlayback(scorefile::Replay replay)
    : replay_(std::move(replay)),
      cursor_(replay_.runs),
      total_(static_cast<std::uint32_t>(replay_.frameCount())) {}

void ReplayPlayback::begin(Game& game) {
    enterReplayStart(game, replay_.start);
    started_ = false;
    ended_ = false;
    played_ = 0;
    cursor_ = ReplayCursor(replay_.runs);
    disagreement_.clear();
}

void ReplayPlayback::step(Game& game) {
    // The start-of-play step takes no buttons from the cursor and is not counted in played_.
    if (!started_) {
        buttons_.setHeld(0);
        game.step();
        started_ = true;
        return;
    }
    // Looks at the scene the previous step left: a game over here, with frames still to play,
    // means the game ended early.
    if (!ended_ && game.scene == Scene::GameOver) {
        disagreement_ = overBeforeLastFrame(played_, total_);
        ended_ = true;
    }
    if (ended_) {
        buttons_.setHeld(0);
        game.step();
        return;
    }
    buttons_.setHeld(cursor_.next());
    game.step();
    ++played_;
    // A replay of no frames still gets one step with nothing held before it is judged, as played_
    // is then 1 and total_ 0.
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
    // The level is compared separately because recordOf does not carry it.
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
