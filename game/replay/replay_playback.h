// Plays a stored replay back through the rules one step at a time, for watching a game with
// the real devices: the rules are put at the replay's start of play and told, frame by frame,
// the buttons the player held. After the last frame no button is held, so the game-over
// screen stays. The record the game reaches is compared with the one the replay claims, so a
// watcher learns when the replay does not play back as its record says.
#pragma once

#include <cstdint>
#include <string>

#include "game.h"
#include "held_buttons.h"
#include "held_cursor.h"
#include "replay_file.h"
#include "services.h"

class ReplayPlayback {
public:
    explicit ReplayPlayback(scorefile::Replay replay);

    ReplayPlayback(const ReplayPlayback&) = delete;
    ReplayPlayback& operator=(const ReplayPlayback&) = delete;

    // The input service to give the rules: the replay's buttons of the current frame.
    InputService& input() { return buttons_; }

    // Makes the game's next step the replay's start of play. Call after the game's resources
    // are loaded (loading them sets the title scene).
    void begin(Game& game);

    // One step: the start of play, then each recorded frame with its buttons, then the
    // game-over screen with nothing held.
    void step(Game& game);

    std::uint32_t framesPlayed() const { return played_; }
    std::uint32_t totalFrames() const { return total_; }
    // Every recorded frame has been played (or the game ended before its last one).
    bool ended() const { return ended_; }
    // Why the game played back is not the replay's record, for people; empty while it agrees.
    const std::string& disagreement() const { return disagreement_; }

private:
    void finish(const Game& game);

    scorefile::Replay replay_;
    HeldButtons buttons_;
    ReplayCursor cursor_;  // the buttons of the next recorded frame
    std::uint32_t total_ = 0;
    std::uint32_t played_ = 0;
    bool started_ = false;  // the start-of-play step is done
    bool ended_ = false;
    std::string disagreement_;
};

// How many steps a watched game runs for the steps the fixed-step clock made due: `speed` is
// 1, 2 or 4 steps per due step, 0 while paused; any other value plays at normal speed.
std::int32_t playbackSteps(std::int32_t due, std::int32_t speed);
