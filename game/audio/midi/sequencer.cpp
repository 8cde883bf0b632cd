#include "sequencer.h"

#include <algorithm>

#include "message_kinds.h"

namespace midi {

Sequencer::Sequencer(const Song& song, std::uint32_t sampleRate, bool repeat)
    : song_(song),
      sampleRate_(sampleRate),
      repeat_(repeat && song.lengthMicroseconds >= kMinimumLoopMicroseconds),
      lengthFrames_(frameOf(song.lengthMicroseconds)) {
    if (lengthFrames_ == 0) {
        repeat_ = false;  // an output rate too low to hold even one frame of the song
    }
}

std::uint64_t Sequencer::frameOf(std::uint64_t microseconds) const {
    // Songs are at most a day long, so this product stays far below 2^64 at any usual rate.
    return microseconds * sampleRate_ / 1000000;
}

void Sequencer::emitUntil(std::uint64_t until, std::uint64_t blockOffset, MessageSink& sink) {
    while (next_ < song_.messages.size()) {
        const TimedMessage& timed = song_.messages[next_];
        std::uint64_t frame = frameOf(timed.microseconds);
        if (repeat_) {
            // Messages at the loop point itself (the closing note offs) belong to the pass
            // that ends there: they go out on its last frame.
            frame = std::min(frame, lengthFrames_ - 1);
        }
        if (frame >= until) {
            return;
        }
        const std::uint64_t offset = blockOffset + std::max(frame, position_) - position_;
        sink.onMessage(static_cast<std::uint32_t>(offset), timed.message);
        ++next_;
    }
}

void Sequencer::emitLoopReset(std::uint32_t frameOffset, MessageSink& sink) {
    for (std::uint8_t channel = 0; channel < kChannels; ++channel) {
        const auto status = static_cast<std::uint8_t>(kControlChange | channel);
        sink.onMessage(frameOffset, {status, kResetAllControllers, 0});
        sink.onMessage(frameOffset, {status, kAllNotesOff, 0});
    }
}

void Sequencer::render(std::uint32_t frames, MessageSink& sink) {
    if (finished_) {
        return;
    }
    if (!repeat_) {
        const std::uint64_t until = position_ + frames;
        emitUntil(until, 0, sink);
        position_ = until;
        finished_ = next_ == song_.messages.size() && position_ >= lengthFrames_;
        return;
    }
    // Each pass through the loop covers at most the rest of the current pass, and a pass is
    // at least one frame long, so the loop ends after at most `frames` turns.
    std::uint64_t done = 0;
    while (done < frames) {
        if (resetPending_) {
            emitLoopReset(static_cast<std::uint32_t>(done), sink);
            resetPending_ = false;
        }
        const std::uint64_t step =
            std::min<std::uint64_t>(frames - done, lengthFrames_ - position_);
        emitUntil(position_ + step, done, sink);
        position_ += step;
        done += step;
        if (position_ == lengthFrames_) {
            position_ = 0;
            next_ = 0;
            resetPending_ = true;
        }
    }
}

}  // namespace midi
