// Following the scenes around each step to cut the games out of the frames, and the record's
// saves to keep their replays.
#include "replay_recorder.h"

#include <utility>

#include "replay_play.h"
#include "rules_version.h"

namespace rb = scorefile::replay_buttons;

// Clearing at each poll limits the noted buttons to answers given since then, so one frame's
// buttons do not leak into the next.
void ReplayRecorder::InputTap::poll(std::int32_t joystick) {
    told_ = 0;
    real_.poll(joystick);
}

std::int32_t ReplayRecorder::InputTap::isPressed(std::int32_t button, std::int32_t keySet) {
    const std::int32_t held = real_.isPressed(button, keySet);
    if (held != 0 && keySet == buttons::kKeySet) {
        if (button == buttons::kLeft) told_ |= rb::kLeft;
        if (button == buttons::kRight) told_ |= rb::kRight;
        if (button == buttons::kJump) told_ |= rb::kJump;
    }
    return held;
}

// The rules call this from inside game.step(), so it relies on step() having set bestBefore_
// already. Clearing lastKeep_ first keeps an older result from passing for this save's.
void ReplayRecorder::ScoreTap::saveRecord(const ScoreRecord& record) {
    real_.saveRecord(record);
    recorder_.lastKeep_.reset();
    if (recorder_.lastGame_) {
        recorder_.lastKeep_ = real_.saveReplay(recorder_.bestBefore_, *recorder_.lastGame_);
    }
}

ReplayRecorder::ReplayRecorder(InputService& input, ScoreStore& scores)
    : inputTap_(input), scoreTap_(scores, *this) {}

std::int32_t ReplayRecorder::step(Game& game) {
    const Scene before = game.scene;
    // Both this and the start below are read before game.step(), which may change them.
    bestBefore_ = game.best;
    if (before == Scene::StartOfPlay) {
        current_.emplace();
        current_->rulesVersion = kRulesVersion;
        current_->start = replayStartOf(game);
    }

    const std::int32_t late = game.step();

    if (before == Scene::Play && current_) {
        // The buttons are added after the step, once the rules have asked for them. A game that
        // reaches the limit is dropped whole, and later frames find no current_ to add to.
        if (current_->frameCount() < scorefile::kMaxReplayFrames) {
            current_->addFrame(inputTap_.toldSincePoll());
        } else {
            current_.reset();  // longer than any replay may be: this game cannot be proven
        }
    }
    if (before == Scene::Play && game.scene == Scene::GameOver) {
        if (current_) {
            current_->record = recordOf(game);
            current_->level = static_cast<std::uint32_t>(game.level);
        }
        // For a dropped game this empties lastGame_ too, so a later save cannot pair the record
        // with an earlier game's replay.
        lastGame_ = std::exchange(current_, std::nullopt);
    }
    return late;
}
