// A piece of music ready to play: every channel message of the file on one time line in
// microseconds, in the order they are to be sent, and the length after which it repeats.
#pragma once

#include <cstdint>
#include <vector>

namespace midi {

// A channel voice message: status 0x80-0xEF and its data bytes (data2 is 0 for the one-byte
// kinds, program change and channel pressure).
struct ChannelMessage {
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;

    friend bool operator==(const ChannelMessage&, const ChannelMessage&) = default;
};

struct TimedMessage {
    std::uint64_t microseconds = 0;  // from the start of the song
    ChannelMessage message;

    friend bool operator==(const TimedMessage&, const TimedMessage&) = default;
};

struct Song {
    std::vector<TimedMessage> messages;  // sorted by time; ties keep track order
    // Time of the file's last event, End of Track included, so a closing rest is kept. This
    // is the loop point; it is never before the last message.
    std::uint64_t lengthMicroseconds = 0;
};

}  // namespace midi
