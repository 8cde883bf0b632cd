// Plays a Song on a clock of sample frames: each render call advances the clock by a block
// and hands over the messages that fall due within it. When the song repeats, its end (the
// loop point) leads straight back to its start; before the first messages of each new pass
// every channel is reset (controllers, then all notes off) so nothing hangs over the seam.
#pragma once

#include <cstddef>
#include <cstdint>

#include "song.h"

namespace midi {

// Receives the channel messages due within one block, each at its frame offset in the block
// (0 to frames - 1), in the order they are to take effect.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void onMessage(std::uint32_t frameOffset, const ChannelMessage& message) = 0;
};

class Sequencer {
public:
    // `song` must outlive the sequencer. A song shorter than kMinimumLoopMicroseconds plays
    // once even when `repeat` is set: looping it would hand over its messages many times a
    // block, and a song of length 0 would never advance.
    Sequencer(const Song& song, std::uint32_t sampleRate, bool repeat);

    void render(std::uint32_t frames, MessageSink& sink);

    // True once a song that does not repeat has handed over every message and reached its end.
    bool finished() const { return finished_; }
    // Frames since the start of the current pass.
    std::uint64_t position() const { return position_; }
    bool repeats() const { return repeat_; }

    static constexpr std::uint64_t kMinimumLoopMicroseconds = 100000;

private:
    std::uint64_t frameOf(std::uint64_t microseconds) const;
    // Hands over the messages due before frame `until` of the pass; the current position
    // falls on frame `blockOffset` of the block.
    void emitUntil(std::uint64_t until, std::uint64_t blockOffset, MessageSink& sink);
    void emitLoopReset(std::uint32_t frameOffset, MessageSink& sink);

    const Song& song_;
    std::uint32_t sampleRate_;
    bool repeat_;
    std::uint64_t lengthFrames_;
    std::uint64_t position_ = 0;
    std::size_t next_ = 0;  // index of the next message to hand over
    bool resetPending_ = false;
    bool finished_ = false;
};

}  // namespace midi
