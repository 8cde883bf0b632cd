// Streams a PCM source through a looping buffer of equal segments, refilling the segments the
// play cursor has left, and brings the music back when the buffer is lost: when a write finds
// the buffer lost or its cursor cannot be read, the buffer is restored, every segment is
// filled afresh from where the song has got to, and it plays again from the start. A
// recovery that fails is tried again at the next wake-up of the worker, never in a loop of
// its own, so a buffer that stays lost costs one attempt per wake-up and the music resumes
// as soon as the system gives the memory back.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "music_output.h"
#include "stream_buffer.h"
#include "stream_segments.h"

namespace midi {

class SegmentStreamer {
public:
    SegmentStreamer(StreamBuffer& buffer, std::uint32_t segments, std::uint32_t framesPerSegment,
                    std::uint32_t channels);

    // Fills every segment from `source` and plays. False when the buffer cannot play.
    bool start(PcmSource& source);
    // Called by the worker each time it wakes (a segment entered, or its wait ran out);
    // `stalled` when it woke too late to know how far the cursor went.
    void service(bool stalled);
    // Silences the buffer and forgets the source.
    void stop();

    // Segments written and recoveries that brought the music back, since construction.
    std::uint32_t segmentsWritten() const { return segmentsWritten_.load(); }
    std::uint32_t recoveries() const { return recoveries_.load(); }

private:
    // Renders and writes `count` segments from `first`, wrapping round. False when the buffer
    // turned out lost; what was rendered for the segment that met the loss is kept for the
    // recovery, so the song does not skip it.
    bool fill(std::uint32_t first, std::uint32_t count);
    void recover();
    bool fillAllAndPlay();

    StreamBuffer& buffer_;
    std::uint32_t segmentCount_;
    std::uint32_t framesPerSegment_;
    StreamSegments segments_;
    std::vector<std::int16_t> scratch_;  // one segment, rendered before it is written
    bool scratchPending_ = false;        // scratch_ holds frames no segment has received yet
    bool lost_ = false;                  // waiting for a recovery to succeed
    PcmSource* source_ = nullptr;
    std::atomic<std::uint32_t> segmentsWritten_{0};
    std::atomic<std::uint32_t> recoveries_{0};
};

}  // namespace midi
