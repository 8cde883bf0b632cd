// The seam between the music library and the system's sound output. The library's portable
// part (sequencer and synthesiser) renders PCM on request; a platform output only moves
// those frames to the device, pulling them block by block on the clock of its own buffers.
#pragma once

#include <cstdint>
#include <optional>

namespace midi {

// What the output pulls from: the next `frames` frames of interleaved 16-bit samples
// (channels as opened, left first for stereo).
class PcmSource {
public:
    virtual ~PcmSource() = default;
    virtual void render(std::int16_t* out, std::uint32_t frames) = 0;
};

class MusicOutput {
public:
    virtual ~MusicOutput() = default;
    // The rate the device plays without converting, when the output knows it; music is then
    // rendered at that rate rather than the library's own.
    virtual std::optional<std::uint32_t> preferredSampleRate() const { return std::nullopt; }
    // Opens output device `device` (-1: the system's default) for 16-bit samples at
    // `sampleRate` frames per second in `channels` channels. False when it cannot.
    virtual bool open(std::int32_t device, std::uint32_t sampleRate, std::uint32_t channels) = 0;
    // Starts pulling frames from `source` in the background. False when it cannot start.
    virtual bool start(PcmSource& source) = 0;
    // Stops pulling and falls silent. Returns only once no render call is running and none
    // will begin, so the caller may then change or release what the source plays.
    virtual void stop() = 0;
    // Releases the device; stops first if still started.
    virtual void close() = 0;
};

}  // namespace midi
