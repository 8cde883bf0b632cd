/*
 * Keeps a looping buffer supplied with rendered segments. start fills the whole loop and plays;
 * each service call then reads the play cursor and refills the segments that StreamSegments
 * reports. A failure on either path leads to recover, which leaves its outcome in lost_ for start
 * or the next service call to read.
 */
#include "segment_streamer.h"

namespace midi {

SegmentStreamer::SegmentStreamer(StreamBuffer& buffer, std::uint32_t segments,
                                 std::uint32_t framesPerSegment, std::uint32_t channels)
    : buffer_(buffer),
      segmentCount_(segments),
      framesPerSegment_(framesPerSegment),
      segments_(segments),
      scratch_(std::size_t{framesPerSegment} * channels, 0) {}

bool SegmentStreamer::start(PcmSource& source) {
    source_ = &source;
    scratchPending_ = false;
    lost_ = false;
    if (fillAllAndPlay()) return true;
    // A buffer lost before the first note gets the one recovery a running stream would get.
    recover();
    if (!lost_) return true;
    source_ = nullptr;
    return false;
}

void SegmentStreamer::service(bool stalled) {
    if (source_ == nullptr) return;
    if (lost_) {
        recover();
        return;
    }
    const std::optional<std::uint32_t> cursor = buffer_.playSegment();
    if (!cursor) {
        recover();
        return;
    }
    const StreamSegments::Refill refill = segments_.advance(*cursor, stalled);
    if (!fill(refill.first, refill.count)) recover();
}

void SegmentStreamer::stop() {
    buffer_.halt();
    source_ = nullptr;
    lost_ = false;
    scratchPending_ = false;
}

bool SegmentStreamer::fill(std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        // A segment kept from a loss is written first, without rendering again. With 4 segments,
        // first 3 and count 2 write segments 3 and 0.
        if (!scratchPending_) source_->render(scratch_.data(), framesPerSegment_);
        scratchPending_ = true;
        const StreamBuffer::Write result =
            buffer_.write((first + i) % segmentCount_, scratch_.data());
        if (result == StreamBuffer::Write::lost) return false;
        // A segment that could not be written plays what it held before; its frames are gone.
        scratchPending_ = false;
        if (result == StreamBuffer::Write::written) ++segmentsWritten_;
    }
    return true;
}

bool SegmentStreamer::fillAllAndPlay() {
    segments_.restart();
    return fill(0, segmentCount_) && buffer_.playFromStart();
}

void SegmentStreamer::recover() {
    buffer_.halt();
    // The order matters: when restore fails, nothing is rendered, so the song does not move on
    // while the buffer stays lost.
    lost_ = !(buffer_.restore() && fillAllAndPlay());
    if (!lost_) ++recoveries_;
}

}  // namespace midi
