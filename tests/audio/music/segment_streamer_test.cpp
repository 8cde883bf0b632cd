// The music stream over a fake looping buffer that can lose its memory, or fail to tell its
// cursor, at chosen moments: the stream restores it, refills every segment from where the
// song has got to, plays again, and never tries more than once per wake-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "segment_streamer.h"

namespace {

constexpr std::uint32_t kSegments = 4;
constexpr std::uint32_t kFrames = 3;  // per segment, mono

// Sample n of the song is n: what a segment holds tells where in the song it came from.
class CountingSource final : public midi::PcmSource {
public:
    void render(std::int16_t* out, std::uint32_t frames) override {
        for (std::uint32_t i = 0; i < frames; ++i) out[i] = next_++;
    }
    std::int16_t next_ = 0;
};

class FakeBuffer final : public midi::StreamBuffer {
public:
    Write write(std::uint32_t segment, const std::int16_t* samples) override {
        if (lost) return Write::lost;
        if (failWrites > 0) {
            --failWrites;
            return Write::failed;
        }
        if (loseAfterWrites && --*loseAfterWrites == 0) {
            lose();
            loseAfterWrites.reset();
            return Write::lost;
        }
        contents[segment].assign(samples, samples + kFrames);
        return Write::written;
    }
    std::optional<std::uint32_t> playSegment() override {
        if (lost || positionFails) return std::nullopt;
        return cursor;
    }
    bool restore() override {
        ++restores;
        if (restoreRefusals > 0) {
            --restoreRefusals;
            return false;
        }
        lost = false;
        return true;
    }
    bool playFromStart() override {
        if (lost) return false;
        playing = true;
        cursor = 0;
        ++plays;
        return true;
    }
    void halt() override { playing = false; }

    // The system took the memory away: the contents are gone and it stops playing.
    void lose() {
        lost = true;
        playing = false;
        for (auto& segment : contents) segment.assign(kFrames, -1);
    }

    // The song samples the buffer will play from the cursor on, one turn round.
    std::vector<std::int16_t> turnFromCursor() const {
        std::vector<std::int16_t> samples;
        for (std::uint32_t i = 0; i < kSegments; ++i) {
            const auto& segment = contents[(cursor + i) % kSegments];
            samples.insert(samples.end(), segment.begin(), segment.end());
        }
        return samples;
    }

    std::vector<std::vector<std::int16_t>> contents =
        std::vector<std::vector<std::int16_t>>(kSegments, std::vector<std::int16_t>(kFrames, -1));
    std::uint32_t cursor = 0;
    bool playing = false;
    bool lost = false;
    bool positionFails = false;
    std::optional<int> loseAfterWrites;  // the write that meets the loss
    int failWrites = 0;
    int restoreRefusals = 0;
    int restores = 0;
    int plays = 0;
};

std::vector<std::int16_t> songFrom(std::int16_t first, std::size_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(first + i);
    return samples;
}

struct Stream {
    FakeBuffer buffer;
    CountingSource source;
    midi::SegmentStreamer streamer{buffer, kSegments, kFrames, 1};

    // The cursor moves into `segment`, and the worker wakes.
    void playInto(std::uint32_t segment) {
        buffer.cursor = segment;
        streamer.service(false);
    }
};

TEST(SegmentStreamer, PlaysTheSongInOrderRoundTheBuffer) {
    Stream stream;
    ASSERT_TRUE(stream.streamer.start(stream.source));
    EXPECT_TRUE(stream.buffer.playing);
    EXPECT_EQ(stream.buffer.turnFromCursor(), songFrom(0, kSegments * kFrames));
    // Two whole turns, one segment at a time: what lies ahead of the cursor is always the next
    // part of the song.
    for (std::uint32_t step = 1; step <= 2 * kSegments; ++step) {
        stream.playInto(step % kSegments);
        EXPECT_EQ(stream.buffer.turnFromCursor(),
                  songFrom(static_cast<std::int16_t>(step * kFrames), kSegments * kFrames))
            << "step " << step;
    }
    EXPECT_EQ(stream.streamer.segmentsWritten(), 3 * kSegments);
    EXPECT_EQ(stream.streamer.recoveries(), 0u);
    EXPECT_EQ(stream.buffer.restores, 0);
}

// Each case makes the buffer fail in one way while the cursor is in segment 1; after the
// wake-up that meets it, the music must be playing again from segment 0 with the song
// continuing, with no frame the song rendered skipped.
TEST(SegmentStreamer, ALostBufferOrAnUnreadableCursorIsRestoredRefilledAndPlayedAgain) {
    struct Case {
        std::string what;
        void (*fault)(FakeBuffer&);
        std::int16_t resumesAt;  // first song sample after the recovery
    };
    const Case cases[] = {
        {"lost while playing, met at the next write", [](FakeBuffer& b) { b.loseAfterWrites = 1; },
         4 * kFrames},
        {"lost while playing, met when reading the cursor", [](FakeBuffer& b) { b.lose(); },
         4 * kFrames},
        {"the cursor cannot be read, the memory is fine",
         [](FakeBuffer& b) { b.positionFails = true; }, 4 * kFrames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stream stream;
        ASSERT_TRUE(stream.streamer.start(stream.source));
        c.fault(stream.buffer);
        stream.playInto(1);
        stream.buffer.positionFails = false;
        EXPECT_EQ(stream.buffer.restores, 1);
        EXPECT_EQ(stream.buffer.plays, 2);
        EXPECT_TRUE(stream.buffer.playing);
        EXPECT_EQ(stream.buffer.cursor, 0u);
        EXPECT_EQ(stream.buffer.turnFromCursor(), songFrom(c.resumesAt, kSegments * kFrames));
        EXPECT_EQ(stream.streamer.recoveries(), 1u);
        // And it streams on as before.
        stream.playInto(1);
        EXPECT_EQ(stream.buffer.turnFromCursor(),
                  songFrom(static_cast<std::int16_t>(c.resumesAt + kFrames), kSegments * kFrames));
        EXPECT_EQ(stream.buffer.restores, 1);
    }
}

TEST(SegmentStreamer, ABufferThatStaysLostIsTriedOncePerWakeUpUntilItComesBack) {
    Stream stream;
    ASSERT_TRUE(stream.streamer.start(stream.source));
    stream.buffer.lose();
    stream.buffer.restoreRefusals = 3;
    for (int wake = 1; wake <= 3; ++wake) {
        stream.streamer.service(false);
        EXPECT_EQ(stream.buffer.restores, wake);
        EXPECT_FALSE(stream.buffer.playing);
    }
    // Nothing was rendered while the buffer was away: the song resumes where it stood.
    EXPECT_EQ(stream.source.next_, static_cast<std::int16_t>(kSegments * kFrames));
    stream.streamer.service(false);
    EXPECT_EQ(stream.buffer.restores, 4);
    EXPECT_TRUE(stream.buffer.playing);
    EXPECT_EQ(stream.buffer.turnFromCursor(), songFrom(kSegments * kFrames, kSegments * kFrames));
    EXPECT_EQ(stream.streamer.recoveries(), 1u);
}

TEST(SegmentStreamer, ACursorThatNeverReadsCostsOneRecoveryPerWakeUp) {
    Stream stream;
    ASSERT_TRUE(stream.streamer.start(stream.source));
    stream.buffer.positionFails = true;
    for (int wake = 1; wake <= 5; ++wake) stream.streamer.service(false);
    EXPECT_EQ(stream.buffer.restores, 5);
    EXPECT_EQ(stream.streamer.recoveries(), 5u);
    EXPECT_TRUE(stream.buffer.playing);
}

TEST(SegmentStreamer, ASegmentThatCannotBeWrittenIsSkippedWithoutARecovery) {
    Stream stream;
    ASSERT_TRUE(stream.streamer.start(stream.source));
    stream.buffer.failWrites = 1;
    stream.playInto(1);
    EXPECT_EQ(stream.buffer.restores, 0);
    EXPECT_EQ(stream.buffer.contents[0], songFrom(0, kFrames)) << "the old segment stays";
    stream.playInto(2);
    EXPECT_EQ(stream.buffer.contents[1], songFrom(5 * kFrames, kFrames));
}

TEST(SegmentStreamer, StartingOnALostBufferRestoresItOnceAndFailsWhenThatFails) {
    {
        Stream stream;
        stream.buffer.lost = true;
        ASSERT_TRUE(stream.streamer.start(stream.source));
        EXPECT_EQ(stream.buffer.restores, 1);
        // The frames rendered for the write that met the loss open the song.
        EXPECT_EQ(stream.buffer.turnFromCursor(), songFrom(0, kSegments * kFrames));
    }
    {
        Stream stream;
        stream.buffer.lost = true;
        stream.buffer.restoreRefusals = 1;
        EXPECT_FALSE(stream.streamer.start(stream.source));
        EXPECT_EQ(stream.buffer.restores, 1);
        // A stopped stream does nothing more when the worker wakes.
        stream.streamer.service(false);
        EXPECT_EQ(stream.buffer.restores, 1);
    }
}

TEST(SegmentStreamer, StopSilencesAndLeavesTheSourceAlone) {
    Stream stream;
    ASSERT_TRUE(stream.streamer.start(stream.source));
    stream.streamer.stop();
    EXPECT_FALSE(stream.buffer.playing);
    const std::int16_t before = stream.source.next_;
    stream.playInto(2);
    EXPECT_EQ(stream.source.next_, before);
}

}  // namespace
