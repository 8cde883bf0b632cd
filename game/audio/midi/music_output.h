// The seam between the music library and the sound it makes. The library's portable part
// decides which channel messages fall due when; a platform output (a synthesiser feeding the
// system's wave output) pulls them block by block on the clock of its own sound buffers.
#pragma once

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

// What the output pulls from: the next `frames` sample frames' worth of messages.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual void render(std::uint32_t frames, MessageSink& sink) = 0;
};

class MusicOutput {
public:
    virtual ~MusicOutput() = default;
    // Opens output device `device` (-1: the system's default). False when it cannot.
    virtual bool open(std::int32_t device) = 0;
    // Sample frames per second of the opened output.
    virtual std::uint32_t sampleRate() const = 0;
    // Starts pulling blocks from `source` in the background, from silence. False when the
    // output cannot start.
    virtual bool start(FrameSource& source) = 0;
    // Stops pulling and falls silent. Returns only once no render call is running and none
    // will begin, so the caller may then change or release what the source plays.
    virtual void stop() = 0;
    virtual void close() = 0;
};

}  // namespace midi
