// Records every game the rules play, from its start of play to its game over, and has the
// score store keep the replays that prove the best record. It watches from outside the rules:
// it stands between them and the input service and between them and the score store, and
// brackets each step.
//
// A shell uses it in three places: it gives the rules input() and scores() in place of its
// own input service and score store, it calls step(game) in place of game.step(), and nothing
// else.
#pragma once

#include <cstdint>
#include <optional>

#include "best_replay.h"
#include "game.h"
#include "replay_file.h"

class ReplayRecorder {
public:
    // `input` and `scores` are the platform's input service and score store.
    ReplayRecorder(InputService& input, ScoreStore& scores);

    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // The input service to hand to the rules: the platform's, with the buttons noted.
    InputService& input() { return inputTap_; }
    // The score store to hand to the rules: the platform's; each time the rules save the
    // record, the last finished game's replay is handed to the store right after it.
    ScoreStore& scores() { return scoreTap_; }

    // Game::step, recording: the start of play notes where the rules stand, every play frame
    // the buttons the rules were told, the game over the finished game.
    std::int32_t step(Game& game);

    // The replay of the last game played to its game over; none before the first, nor for a
    // game longer than any replay may be.
    const std::optional<scorefile::Replay>& lastGame() const { return lastGame_; }
    // What became of the kept replays when the record was last saved; none when that game had
    // no replay.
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

    // Passes every call through; a save of the record is followed by the save of the replay.
    class ScoreTap final : public ScoreStore {
    public:
        ScoreTap(ScoreStore& real, ReplayRecorder& recorder) : real_(real), recorder_(recorder) {}
        void loadRecord(ScoreRecord& record) override { real_.loadRecord(record); }
        void saveRecord(const ScoreRecord& record) override;
        scorefile::KeepResult saveReplay(const ScoreRecord& bestBefore,
                                         const scorefile::Replay& game) override {
            return real_.saveReplay(bestBefore, game);
        }

    private:
        ScoreStore& real_;
        ReplayRecorder& recorder_;
    };

    InputTap inputTap_;
    ScoreTap scoreTap_;
    ScoreRecord bestBefore_;  // the game's best record as the step now running began
    std::optional<scorefile::Replay> current_;  // the game in play
    std::optional<scorefile::Replay> lastGame_;
    std::optional<scorefile::KeepResult> lastKeep_;
};
