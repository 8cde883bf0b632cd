// Decoding WAV sample bytes and converting their rate for the mixer.
#include <gtest/gtest.h>

#include <vector>

#include "pcm_conversion.h"

namespace {

using Samples = std::vector<std::int16_t>;

// The two derived fields follow from the others, so every format made here is consistent: stereo
// 16-bit gives blocks of 4 bytes and, at 22050 Hz, 88200 bytes a second.
WaveFormat pcm(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate = 22050) {
    WaveFormat format;
    format.formatTag = kWaveFormatPcm;
    format.channels = channels;
    format.bitsPerSample = bits;
    format.samplesPerSec = rate;
    format.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    format.avgBytesPerSec = rate * format.blockAlign;
    return format;
}

TEST(PlayableFormat, AcceptsPcmOfEightOrSixteenBitsInOneOrTwoChannels) {
    struct Case {
        const char* what;
        WaveFormat format;
        bool playable;
    };
    // Each of these variants starts from a playable format and spoils a single field, so a refusal
    // can come only from that field.
    WaveFormat floatFormat = pcm(1, 16);
    floatFormat.formatTag = 3;
    WaveFormat zeroRate = pcm(1, 16, 0);
    WaveFormat badBlock = pcm(2, 16);
    // Two channels of 16 bits need 4 bytes per frame, not 2.
    badBlock.blockAlign = 2;
    const Case cases[] = {
        {"mono 8-bit", pcm(1, 8), true},       {"mono 16-bit", pcm(1, 16), true},
        {"stereo 16-bit", pcm(2, 16), true},   {"not PCM", floatFormat, false},
        {"three channels", pcm(3, 16), false}, {"24-bit", pcm(1, 24), false},
        {"no rate", zeroRate, false},          {"block size not matching", badBlock, false},
    };
    for (const Case& c : cases) EXPECT_EQ(mixer::isPlayableFormat(c.format), c.playable) << c.what;
}

TEST(DecodeSamples, ReadsSixteenBitLittleEndianAndCentresEightBit) {
    const std::vector<std::uint8_t> sixteen = {0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F};
    // The low byte comes first: 0x34, 0x12 is 0x1234, and 0x00, 0x80 is 0x8000, which as a signed
    // sample is -32768.
    EXPECT_EQ(mixer::decodeSamples(pcm(1, 16), sixteen), (Samples{0x1234, -1, -32768, 32767}));

    const std::vector<std::uint8_t> eight = {0, 128, 255};
    // An eight-bit sample is (byte - 128) * 256, so silence is 128 and the highest byte gives 127
    // * 256 = 32512, short of 32767.
    EXPECT_EQ(mixer::decodeSamples(pcm(1, 8), eight), (Samples{-32768, 0, 32512}));
}

TEST(DecodeSamples, DropsATrailingPartialFrame) {
    // Stereo 16-bit frames are 4 bytes: 6 bytes hold one frame and half of another.
    const std::vector<std::uint8_t> bytes = {1, 0, 2, 0, 3, 0};
    EXPECT_EQ(mixer::decodeSamples(pcm(2, 16), bytes), (Samples{1, 2}));
}

TEST(ResampledLength, KeepsTheDurationRoundedUpToAWholeFrame) {
    struct Case {
        std::uint32_t frames, from, to, expected;
    };
    // The expected length is frames * to / from, rounded up. For the single frame taken from 48000
    // to 22050 that is 0.46, which becomes 1.
    const Case cases[] = {
        {22050, 22050, 48000, 48000},  // one second stays one second
        {44100, 44100, 48000, 48000}, {10, 22050, 44100, 20},
        {4741, 22050, 48000, 10321},  // 10320.5... rounded up
        {3, 44100, 22050, 2},         // 1.5 rounded up
        {1, 22050, 48000, 3},         // 2.18 rounded up
        {1, 48000, 22050, 1},         // a single frame is never lost
        {0, 22050, 48000, 0},         {1000, 48000, 48000, 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mixer::resampledLength(c.frames, c.from, c.to), c.expected)
            << c.frames << " frames from " << c.from << " to " << c.to;
    }
}

TEST(Resample, EqualRatesCopy) {
    const Samples samples = {5, -7, 32767, -32768};
    // The samples include both ends of the 16-bit range, which have to come through exactly.
    EXPECT_EQ(mixer::resample(samples, 1, 48000, 48000), samples);
}

TEST(Resample, InterpolatesBetweenFramesAndHoldsTheLastOne) {
    const Samples mono = {0, 100, -100};
    // At twice the rate the output falls on input positions 0, 0.5, 1, 1.5, 2 and 2.5. Position
    // 1.5 is midway between 100 and -100, hence 0; position 2.5 has no following frame, so -100 is
    // repeated.
    EXPECT_EQ(mixer::resample(mono, 1, 22050, 44100), (Samples{0, 50, 100, 0, -100, -100}));
}

TEST(Resample, KeepsStereoSidesApart) {
    const Samples stereo = {0, 1000, 100, -1000};
    // The middle frame is 50 on the left and 0 on the right, each taken from its own side. Mixing
    // up the interleaved samples would blend 0 with 1000. The rates 1 and 2 matter only by their
    // ratio.
    EXPECT_EQ(mixer::resample(stereo, 2, 1, 2), (Samples{0, 1000, 50, 0, 100, -1000, 100, -1000}));
}

TEST(Resample, RoundsRisingAndFallingLinesAlikeAndStaysBetweenNeighbours) {
    // Output positions are a third of a frame apart, so the line from 0 to 99 passes 33 and 66.
    // The falling line has to give the same values in reverse, and both hold their last frame for
    // the final two positions.
    EXPECT_EQ(mixer::resample(Samples{0, 99}, 1, 1, 3), (Samples{0, 33, 66, 99, 99, 99}));
    EXPECT_EQ(mixer::resample(Samples{99, 0}, 1, 1, 3), (Samples{99, 66, 33, 0, 0, 0}));
    // A full-scale swing rises steadily, without wrapping round on the way.
    const Samples up = mixer::resample(Samples{-32768, 32767}, 1, 22050, 48000);
    // The two samples differ by 65535, more than a 16-bit difference can hold. Equal neighbours
    // are allowed because the last frame is held: the five output frames lie at about 0, 0.46,
    // 0.92, 1.38 and 1.84.
    for (std::size_t i = 1; i < up.size(); ++i) EXPECT_GE(up[i], up[i - 1]) << "at " << i;
}

TEST(Resample, DownsamplingPicksEveryOtherFrameAtHalfTheRate) {
    // Half of five frames is 2.5, rounded up to 3. They lie on input positions 0, 2 and 4, so the
    // frames between are skipped and not averaged in.
    EXPECT_EQ(mixer::resample(Samples{1, 2, 3, 4, 5}, 1, 44100, 22050), (Samples{1, 3, 5}));
}

}  // namespace
