// The mix's soft knee: quiet sums pass unchanged, loud ones bend smoothly towards full scale
// and never reach it. A song of 24 loud notes at once and a dense chord song of six parts
// over drums render without a single clipped sample, while the game's own music stays below
// the knee and so keeps its level to the sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "midi/midi_file.h"
#include "midi/song_renderer.h"
#include "pcm_measures.h"
#include "smf_bytes.h"
#include "synth/soft_limit.h"

namespace {

using namespace smf;
using pcm::Samples;

constexpr std::uint32_t kRate = midi::kMusicSampleRate;

struct Loudness {
    int peak = 0;
    std::size_t atFullScale = 0;  // samples at +32767 or at -32767 and below
    std::size_t pastKnee = 0;
};

Loudness loudness(const Samples& samples) {
    Loudness result;
    for (const std::int16_t sample : samples) {
        const int magnitude = std::abs(int{sample});
        result.peak = std::max(result.peak, magnitude);
        if (magnitude >= synth::kFullScale) ++result.atFullScale;
        if (magnitude > synth::kSoftLimitKnee) ++result.pastKnee;
    }
    return result;
}

Samples renderFile(const Bytes& file, std::uint32_t seconds) {
    const midi::MidiReadResult read = midi::readMidiFile(file);
    EXPECT_EQ(read.error, midi::MidiError::None);
    midi::SongRenderer renderer(read.song, kRate, true);
    Samples samples(2 * std::size_t{kRate} * seconds);
    for (std::size_t done = 0; done < samples.size() / 2; done += 1323) {
        const auto block =
            static_cast<std::uint32_t>(std::min<std::size_t>(1323, samples.size() / 2 - done));
        renderer.render(samples.data() + 2 * done, block);
    }
    return samples;
}

Bytes controllerSetup(std::uint8_t channel, std::uint8_t program, std::uint8_t volume,
                      std::uint8_t pan) {
    return join({event(0, {static_cast<std::uint8_t>(0xC0 | channel), program}),
                 event(0, {static_cast<std::uint8_t>(0xB0 | channel), 7, volume}),
                 event(0, {static_cast<std::uint8_t>(0xB0 | channel), 11, 127}),
                 event(0, {static_cast<std::uint8_t>(0xB0 | channel), 10, pan})});
}

// 24 notes struck together at full velocity, volume and expression, all in the centre, on the
// loudest sustained sounds (square and saw leads, organ), held for two seconds.
Bytes twentyFourLoudNotes() {
    Bytes events;
    const std::uint8_t programs[] = {80, 81, 16, 19};
    for (std::uint8_t channel = 0; channel < 12; ++channel) {
        events = join({events, controllerSetup(channel, programs[channel % 4], 127, 64)});
    }
    for (std::uint8_t voice = 0; voice < 24; ++voice) {
        const auto channel = static_cast<std::uint8_t>(voice % 12);
        events = join({events, event(0, {static_cast<std::uint8_t>(0x90 | channel),
                                         static_cast<std::uint8_t>(36 + 2 * voice), 127})});
    }
    for (std::uint8_t voice = 0; voice < 24; ++voice) {
        const auto channel = static_cast<std::uint8_t>(voice % 12);
        events = join(
            {events, event(voice == 0 ? 192 : 0, {static_cast<std::uint8_t>(0x80 | channel),
                                                  static_cast<std::uint8_t>(36 + 2 * voice), 64})});
    }
    return join({header(0, 1, 96), track(join({tempo(0, 1'000'000), events, endOfTrack(96)}))});
}

// The benchmark's dense song made louder: six parts of four-note chords without a break (24
// voices and the release tails stealing all the time) over a drum pattern, at 120 beats per
// minute, every velocity 127.
Bytes denseChordSong(std::uint32_t beats) {
    struct Part {
        std::uint8_t channel, program, low;
    };
    const Part parts[] = {{0, 80, 60}, {1, 81, 48}, {2, 33, 36},
                          {3, 19, 55}, {4, 73, 67}, {5, 9, 72}};
    const std::uint8_t chords[4][4] = {{0, 4, 7, 12}, {0, 3, 7, 10}, {0, 5, 9, 12}, {0, 4, 7, 11}};
    Bytes tracks = track(join({tempo(0, 500'000), endOfTrack()}));
    for (const Part& part : parts) {
        Bytes events = controllerSetup(part.channel, part.program, 127,
                                       static_cast<std::uint8_t>(part.channel * 25));
        for (std::uint32_t beat = 0; beat < beats; ++beat) {
            const auto root = static_cast<std::uint8_t>(part.low + (beat / 4 % 4) * 2);
            for (const std::uint8_t step : chords[beat % 4]) {
                events = join({events, event(0, {static_cast<std::uint8_t>(0x90 | part.channel),
                                                 static_cast<std::uint8_t>(root + step), 127})});
            }
            for (std::size_t i = 0; i < 4; ++i) {
                events = join(
                    {events, event(i == 0 ? 96 : 0,
                                   {static_cast<std::uint8_t>(0x80 | part.channel),
                                    static_cast<std::uint8_t>(root + chords[beat % 4][i]), 64})});
            }
        }
        tracks = join({tracks, track(join({events, endOfTrack()}))});
    }
    Bytes drums;
    for (std::uint32_t eighth = 0; eighth < 2 * beats; ++eighth) {
        std::vector<std::uint8_t> hits = {42};
        if (eighth % 4 == 0) hits.push_back(36);
        if (eighth % 4 == 2) hits.push_back(38);
        for (std::size_t i = 0; i < hits.size(); ++i)
            drums = join({drums, event(0, {0x99, hits[i], 127})});
        for (std::size_t i = 0; i < hits.size(); ++i) {
            drums = join({drums, event(i == 0 ? 24 : 0, {0x89, hits[i], 64})});
        }
        drums = join({drums, event(24, {0xB9, 7, 127})});  // a filler keeping the eighths' spacing
    }
    tracks = join({tracks, track(join({drums, endOfTrack()}))});
    return join({header(1, 8, 96), tracks});
}

TEST(SoftLimit, QuietSumsPassAndLoudOnesBendBelowFullScale) {
    for (const std::int32_t quiet :
         {0, 1, -1, 12907, -12907, synth::kSoftLimitKnee, -synth::kSoftLimitKnee}) {
        EXPECT_EQ(synth::softLimit(quiet), quiet);
    }
    // Rising, by at most one step per step of the sum, up to the loudest sum 24 voices make
    // and beyond; never at full scale, and the same on both sides.
    std::int32_t previous = synth::softLimit(synth::kSoftLimitKnee);
    for (std::int32_t sum = synth::kSoftLimitKnee + 1; sum <= 24 * 32768; ++sum) {
        const std::int32_t limited = synth::softLimit(sum);
        ASSERT_GE(limited, previous) << sum;
        ASSERT_LE(limited - previous, 1) << sum;
        ASSERT_LT(limited, synth::kFullScale) << sum;
        ASSERT_EQ(synth::softLimit(-sum), -limited) << sum;
        previous = limited;
    }
    EXPECT_GT(previous, 32000) << "loud sums come close to full scale";
    EXPECT_LT(synth::softLimit(std::numeric_limits<std::int32_t>::max()), synth::kFullScale);
    EXPECT_GT(synth::softLimit(std::numeric_limits<std::int32_t>::min()), -synth::kFullScale);
}

TEST(SoftLimit, DenseLoudSongsRenderWithoutClipping) {
    struct Case {
        std::string name;
        Bytes file;
        std::uint32_t seconds;
    };
    const Case cases[] = {
        {"24 loud notes at once", twentyFourLoudNotes(), 2},
        {"six parts of chords over drums", denseChordSong(24), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loudness measured = loudness(renderFile(c.file, c.seconds));
        EXPECT_EQ(measured.atFullScale, 0u);
        // The sums really go past the knee: without it these songs would clip.
        EXPECT_GT(measured.pastKnee, 1000u);
        EXPECT_GT(measured.peak, 30000);
    }
}

TEST(SoftLimit, TheGamesOwnMusicStaysBelowTheKneeAndKeepsItsLevel) {
    std::ifstream in("../../../data/bgm00.mid", std::ios::binary);
    ASSERT_TRUE(in) << "the game's music file";
    const Bytes file{std::istreambuf_iterator<char>(in), {}};
    const midi::MidiReadResult read = midi::readMidiFile(file);
    ASSERT_EQ(read.error, midi::MidiError::None);
    const auto seconds = static_cast<std::uint32_t>(read.song.lengthMicroseconds / 1'000'000 + 1);
    const Loudness measured = loudness(renderFile(file, seconds));
    EXPECT_EQ(measured.pastKnee, 0u);
    EXPECT_GT(measured.peak, 8000) << "the music is rendered at its usual level";
}

}  // namespace
