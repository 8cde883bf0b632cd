// Records every game the rules play, from its start of play to its game over, and keeps the
// replay of the best game as score.rep beside score.dat. It watches from outside the rules: it
// stands between them and the input service, and brackets each step.
//
// A shell uses it in three places: it gives the rules input() in place of its own input
// service, it calls step(game) in place of game.step(), and nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "best_replay.h"
#include "file_layer.h"
#include "game.h"
#include "replay_file.h"

class ReplayRecorder {
public:
    // `input` is the platform's input service; score.rep is kept beside `scoreFilePath` (the
    // path the game writes score.dat to) through `files`.
    ReplayRecorder(InputService& input, std::string scoreFilePath,
                   scorefile::FileLayer& files = scorefile::systemFileLayer());

    // The input service to hand to the rules: the platform's, with the buttons noted.
    InputService& input() { return tap_; }

    // Game::step, recording: the start of play notes where the rules stand, every play frame
    // the buttons the rules were told, the game over the finished game; leaving the game-over
    // screen (score.dat just written) keeps the replay when the game holds the best score.
    std::int32_t step(Game& game);

    // The replay of the last game played to its game over; none before the first, nor for a
    // game longer than any replay may be.
    const std::optional<scorefile::Replay>& lastGame() const { return lastGame_; }
    // What became of score.rep when the game-over screen was last left; none when that game
    // had no replay.
    std::optional<scorefile::KeepResult> lastKeep() const { return lastKeep_; }

private:
    // Passes every call through and notes the answers about the three buttons of play.
    class InputTap final : public InputService {
    public:
        explicit InputTap(InputService& real) : real_(real) {}
        void poll(std::int32_t joystick) override;
        std::int32_t isPressed(std::int32_t button, std::int32_t keySet) override;
        std::uint8_t toldSincePoll() const { return told_; }

    private:
        InputService& real_;
        std::uint8_t told_ = 0;
    };

    InputTap tap_;
    std::string scoreFilePath_;
    scorefile::FileLayer& files_;
    std::optional<scorefile::Replay> current_;  // the game in play
    std::optional<scorefile::Replay> lastGame_;
    std::optional<scorefile::KeepResult> lastKeep_;
};
