// The platform's looping sound buffer as the music stream sees it: equal segments that are
// written one at a time, a play cursor that can be read, and the calls that bring a buffer
// back after the system took its memory away (another program claimed the device).
#pragma once

#include <cstdint>
#include <optional>

namespace midi {

class StreamBuffer {
public:
    enum class Write {
        written,
        lost,    // the buffer's memory is gone until it is restored
        failed,  // this segment could not be written; the buffer itself is fine
    };

    virtual ~StreamBuffer() = default;
    // Copies one segment's worth of interleaved samples into segment `segment`.
    virtual Write write(std::uint32_t segment, const std::int16_t* samples) = 0;
    // The segment under the play cursor, or nothing when the cursor cannot be read.
    virtual std::optional<std::uint32_t> playSegment() = 0;
    // Gets the buffer's memory back after a loss; its contents are then undefined.
    virtual bool restore() = 0;
    // Plays from the start of segment 0, looping.
    virtual bool playFromStart() = 0;
    // Stops playing at once.
    virtual void halt() = 0;
};

}  // namespace midi
