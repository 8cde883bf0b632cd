// The software mixer's buffers: one-pass starts, duplicates with their own cursors, the ends
// of buffers, the music stream, and a sum that bends instead of clipping.
#include <gtest/gtest.h>

#include <vector>

#include "soft_limit.h"
#include "software_mixer.h"

namespace {

using Samples = std::vector<std::int16_t>;

constexpr std::uint32_t kRate = 44100;

// Gives the samples in the byte order of WAV data, low byte first. The unsigned copy makes the
// shift yield the plain high byte: -2 is 0xFFFE and becomes 0xFE, 0xFF.
std::vector<std::uint8_t> bytesOf(const Samples& samples) {
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return bytes;
}

WaveFormat format16(std::uint16_t channels, std::uint32_t rate) {
    WaveFormat format;
    format.formatTag = kWaveFormatPcm;
    format.channels = channels;
    format.bitsPerSample = 16;
    format.samplesPerSec = rate;
    // Two bytes per channel: a stereo frame takes 4 bytes, which at 44100 Hz makes 176400 bytes a
    // second.
    format.blockAlign = static_cast<std::uint16_t>(2 * channels);
    format.avgBytesPerSec = rate * format.blockAlign;
    return format;
}

// A constant stereo music stream that counts the frames asked of it.
struct ConstantMusic final : midi::PcmSource {
    std::int16_t left = 0, right = 0;
    std::uint64_t framesRendered = 0;
    void render(std::int16_t* out, std::uint32_t frames) override {
        for (std::uint32_t i = 0; i < frames; ++i) {
            out[2 * i] = left;
            out[2 * i + 1] = right;
        }
        // Counts frames, not samples, so a test can compare it directly with the number of frames
        // it rendered.
        framesRendered += frames;
    }
};

class SoftwareMixerTest : public ::testing::Test {
protected:
    // Creates a buffer of exactly the samples' size and fills it, but does not start it. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    SoundBuffer* make(const Samples& samples, std::uint16_t channels = 1,
                      std::uint32_t rate = kRate) {
        const auto bytes = bytesOf(samples);
        SoundBuffer* buffer =
            mixer.createBuffer(format16(channels, rate), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_NE(buffer, nullptr);
        EXPECT_TRUE(mixer.fillBuffer(buffer, bytes));
        return buffer;
    }

    Samples render(std::uint32_t frames) {
        // Two samples per frame, left then right. The filler would show up in the result wherever
        // the mixer left a sample unwritten.
        Samples out(2 * std::size_t{frames}, 12345);  // garbage that must be overwritten
        mixer.render(out.data(), frames);
        return out;
    }

    // Left side of a render.
    static Samples left(const Samples& stereo) {
        Samples side;
        for (std::size_t i = 0; i < stereo.size(); i += 2) side.push_back(stereo[i]);
        return side;
    }

    // Each test gets a new fixture and so a mixer with no buffers, which the tests that count
    // buffers rely on.
    SoftwareMixer mixer{kRate};
};

TEST_F(SoftwareMixerTest, NothingStartedRendersSilence) {
    // The buffer is filled but never started, so its samples must not be heard. Four stereo frames
    // are eight samples.
    make({100, 200, 300});
    EXPECT_EQ(render(4), Samples(8, 0));
}

TEST_F(SoftwareMixerTest, MonoSoundPlaysOnBothSidesOnceToItsEnd) {
    SoundBuffer* sound = make({100, 200, 300});
    EXPECT_FALSE(mixer.isPlaying(sound));
    mixer.start(sound);
    EXPECT_TRUE(mixer.isPlaying(sound));
    EXPECT_EQ(render(2), (Samples{100, 100, 200, 200}));
    EXPECT_TRUE(mixer.isPlaying(sound)) << "one frame is still to come";
    // The sound ends inside this block: one frame of 300 is left, and the other two frames must be
    // written as silence.
    EXPECT_EQ(render(3), (Samples{300, 300, 0, 0, 0, 0})) << "the end is followed by silence";
    EXPECT_FALSE(mixer.isPlaying(sound));
    EXPECT_EQ(render(2), Samples(4, 0)) << "a one-pass start does not loop";
}

TEST_F(SoftwareMixerTest, SoundEndingExactlyAtABlockBoundaryStopsThere) {
    SoundBuffer* sound = make({1, 2, 3, 4});
    mixer.start(sound);
    // The block takes the last frame and no more. The sound has to count as finished straight
    // away, not only when a later block finds nothing left.
    render(4);
    EXPECT_FALSE(mixer.isPlaying(sound));
}

TEST_F(SoftwareMixerTest, StereoSoundKeepsItsSides) {
    // With two channels the four samples are two frames, so the sound lasts half as long as a mono
    // one of the same size.
    SoundBuffer* sound = make({10, -10, 20, -20}, 2);
    mixer.start(sound);
    EXPECT_EQ(render(2), (Samples{10, -10, 20, -20}));
}

TEST_F(SoftwareMixerTest, StartWhileSoundingDoesNotRestart) {
    SoundBuffer* sound = make({1, 2, 3, 4, 5});
    mixer.start(sound);
    render(2);
    mixer.start(sound);
    // The second start came with the cursor on the third frame and changes nothing; a restart
    // would give 1, 2, 3.
    EXPECT_EQ(left(render(3)), (Samples{3, 4, 5}));
}

TEST_F(SoftwareMixerTest, StartAfterTheEndPlaysFromTheStartAgain) {
    SoundBuffer* sound = make({1, 2});
    mixer.start(sound);
    // Renders past the end of the two frames, so the next start finds the sound finished and has
    // to rewind it.
    render(5);
    mixer.start(sound);
    EXPECT_EQ(left(render(3)), (Samples{1, 2, 0}));
}

TEST_F(SoftwareMixerTest, DuplicateSharesSamplesWithACursorOfItsOwn) {
    SoundBuffer* sound = make({100, 200, 300, 400});
    SoundBuffer* copy = mixer.duplicate(sound);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(mixer.isPlaying(copy)) << "a new duplicate is not sounding";
    mixer.start(sound);
    render(2);
    mixer.start(copy);
    // The copy starts from its own beginning while the sound goes on: both are heard.
    EXPECT_EQ(left(render(4)), (Samples{300 + 100, 400 + 200, 300, 400}));
    // The sound had two frames left and the copy all four, so the block of four finishes both.
    EXPECT_FALSE(mixer.isPlaying(sound));
    EXPECT_FALSE(mixer.isPlaying(copy));
}

TEST_F(SoftwareMixerTest, DuplicateOutlivesTheBufferItCameFrom) {
    SoundBuffer* sound = make({7, 8, 9});
    SoundBuffer* copy = mixer.duplicate(sound);
    mixer.start(copy);
    // The copy is already sounding when its original goes, so the samples have to stay alive for
    // as long as any buffer uses them.
    mixer.releaseBuffer(sound);
    EXPECT_EQ(mixer.bufferCount(), 1u);
    EXPECT_EQ(left(render(3)), (Samples{7, 8, 9}));
}

TEST_F(SoftwareMixerTest, FillReachesDuplicatesMadeBefore) {
    const auto bytes = bytesOf({5, 6});
    // Four bytes are two mono frames. The duplicate is made while they are still unfilled, so it
    // can play 5 and 6 only if both buffers refer to the same samples.
    SoundBuffer* sound = mixer.createBuffer(format16(1, kRate), 4);
    SoundBuffer* copy = mixer.duplicate(sound);
    ASSERT_TRUE(mixer.fillBuffer(sound, bytes));
    mixer.start(copy);
    EXPECT_EQ(left(render(2)), (Samples{5, 6}));
}

TEST_F(SoftwareMixerTest, UnfilledBufferSoundsSilentlyForItsLength) {
    // Six bytes are three frames. An unfilled buffer still runs for its full length: it is playing
    // after two frames and finished after the third.
    SoundBuffer* sound = mixer.createBuffer(format16(1, kRate), 6);
    mixer.start(sound);
    EXPECT_EQ(render(2), Samples(4, 0));
    EXPECT_TRUE(mixer.isPlaying(sound));
    render(1);
    EXPECT_FALSE(mixer.isPlaying(sound));
}

TEST_F(SoftwareMixerTest, LowerRateSoundLastsAsLongAtTheMixerRate) {
    // 441 frames at 22,050 Hz are 20 ms: 882 frames at 44,100 Hz.
    SoundBuffer* sound = make(Samples(441, 1000), 1, 22050);
    mixer.start(sound);
    // Stops one frame before the end, so that the next block must hold the last frame of the sound
    // and then silence. A length wrong by one frame either way would fail here.
    render(881);
    EXPECT_TRUE(mixer.isPlaying(sound));
    EXPECT_EQ(left(render(2)), (Samples{1000, 0}));
    EXPECT_FALSE(mixer.isPlaying(sound));
}

TEST_F(SoftwareMixerTest, RefusesWhatItCannotPlayOrHold) {
    WaveFormat floatFormat = format16(1, kRate);
    floatFormat.formatTag = 3;
    EXPECT_EQ(mixer.createBuffer(floatFormat, 4), nullptr);
    EXPECT_EQ(mixer.createBuffer(format16(1, kRate), 0), nullptr);
    SoundBuffer* sound = mixer.createBuffer(format16(1, kRate), 4);
    // Three samples are 6 bytes for a buffer of 4, and the whole fill is refused.
    EXPECT_FALSE(mixer.fillBuffer(sound, bytesOf({1, 2, 3}))) << "wrong size";
    // The refused requests left no buffer behind, and the failed fill did not remove the one it
    // was meant for.
    EXPECT_EQ(mixer.bufferCount(), 1u);
}

TEST_F(SoftwareMixerTest, ReleasedBuffersAreGoneAndUnknownOnesIgnored) {
    SoundBuffer* a = make({1});
    SoundBuffer* b = make({2});
    mixer.start(a);
    mixer.releaseBuffer(a);
    EXPECT_EQ(mixer.bufferCount(), 1u);
    // `a` has already been released, so the mixer can only find it unknown and answer false.
    EXPECT_FALSE(mixer.isPlaying(a));
    EXPECT_EQ(render(1), Samples(2, 0)) << "a released sound is no longer heard";
    // Drops the buffers still held, here `b`, so the duplicate asked for below has no source and
    // comes back null.
    mixer.releaseOutput();
    EXPECT_EQ(mixer.bufferCount(), 0u);
    EXPECT_EQ(mixer.duplicate(b), nullptr);
}

TEST_F(SoftwareMixerTest, MusicIsMixedWithTheEffects) {
    ConstantMusic music;
    music.left = 1000;
    music.right = -2000;
    mixer.setMusic(&music);
    SoundBuffer* sound = make({300, 300});
    mixer.start(sound);
    // The mono sound adds 300 to both sides of the music: 1000 + 300 and -2000 + 300. It lasts two
    // frames, so the third is the music alone.
    EXPECT_EQ(render(3), (Samples{1300, -1700, 1300, -1700, 1000, -2000}));
    EXPECT_EQ(music.framesRendered, 3u);
    // The mixer belongs to the fixture and outlives `music`, so the stream is taken away before it
    // goes out of scope.
    mixer.setMusic(nullptr);
    EXPECT_EQ(render(2), Samples(4, 0));
    EXPECT_EQ(music.framesRendered, 3u) << "music taken away is not asked for more";
}

TEST_F(SoftwareMixerTest, LoudSumsBendBelowFullScaleInsteadOfClipping) {
    struct Case {
        std::int16_t each;
        int copies;
    };
    const Case cases[] = {{10000, 2}, {30000, 2}, {32767, 4}, {-32768, 4}, {-20000, 3}};
    for (const Case& c : cases) {
        // A mixer of its own for each case, so that the sum holds this case's copies and nothing
        // left from the one before.
        SoftwareMixer fresh(kRate);
        for (int i = 0; i < c.copies; ++i) {
            const auto bytes = bytesOf({c.each});
            // Two bytes are a single frame. Separate buffers, all started before the render, put
            // every copy into the same output frame.
            SoundBuffer* sound = fresh.createBuffer(format16(1, kRate), 2);
            fresh.fillBuffer(sound, bytes);
            fresh.start(sound);
        }
        Samples out(2);
        fresh.render(out.data(), 1);
        // Widened before multiplying: four times 32767 is 131068, far beyond a 16-bit sample, and
        // the limiter has to be given the full sum.
        const std::int32_t sum = std::int32_t{c.each} * c.copies;
        EXPECT_EQ(out[0], synth::softLimit(sum)) << sum;
        // The strict comparison keeps the result off full scale on both sides, so -32768 is ruled
        // out as well as 32767.
        EXPECT_LT(std::abs(std::int32_t{out[0]}), 32767)
            << sum << " is never cut off at full scale";
        // Applies just to sums up to the knee; above it the curve may lower the value, and the
        // comparison with softLimit covers those.
        if (std::abs(sum) <= synth::kSoftLimitKnee) {
            EXPECT_EQ(out[0], sum) << "quiet sums pass unchanged";
        }
    }
    // Louder stays louder: the curve keeps order.
    EXPECT_LT(synth::softLimit(60000), synth::softLimit(120000));
}

}  // namespace
