// A song rendered through sequencer and synthesiser: notes start on their sample whatever
// the tempo, division and block size; the same file renders to the same bytes; a repeating
// song starts again at its loop point without a gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "midi/midi_file.h"
#include "midi/song_renderer.h"
#include "pcm_measures.h"
#include "smf_bytes.h"

namespace {

using namespace smf;
using pcm::Samples;

constexpr std::uint32_t kRate = midi::kMusicSampleRate;
constexpr std::uint32_t kOutputBlock = 1323;  // what the game's output pulls at a time

midi::Song songOf(const Bytes& file) {
    midi::MidiReadResult read = midi::readMidiFile(file);
    EXPECT_EQ(read.error, midi::MidiError::None);
    return read.song;
}

// Renders `frames` frames in blocks of the given sizes, taken in turn.
Samples renderInBlocks(midi::SongRenderer& renderer, std::uint32_t frames,
                       const std::vector<std::uint32_t>& blocks) {
    Samples samples(2 * std::size_t{frames});
    std::uint32_t done = 0;
    for (std::size_t i = 0; done < frames; ++i) {
        const std::uint32_t block = std::min(blocks[i % blocks.size()], frames - done);
        renderer.render(samples.data() + 2 * std::size_t{done}, block);
        done += block;
    }
    return samples;
}

// A square-lead note at `tick`, released 50 ticks later, under the given division and tempo.
Bytes noteAtTick(std::uint32_t division, std::uint32_t microsecondsPerQuarter, std::uint32_t tick) {
    return join(
        {header(0, 1, division), track(join({tempo(0, microsecondsPerQuarter), event(0, {0xC0, 80}),
                                             event(tick, {0x90, 69, 100}),
                                             event(50, {0x80, 69, 64}), endOfTrack(division)}))});
}

TEST(SongRendererTest, NoteStartsOnItsSampleAtEveryTempoAndDivision) {
    struct Case {
        std::uint32_t division, tempo, tick;
    };
    const Case cases[] = {{96, 500000, 77},
                          {480, 500000, 385},
                          {96, 375000, 301},
                          {480, 750000, 1001},
                          {96, 500000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "division " << c.division << " tempo " << c.tempo << " tick " << c.tick);
        const midi::Song song = songOf(noteAtTick(c.division, c.tempo, c.tick));
        const double exactFrame = static_cast<double>(c.tick) * c.tempo / c.division / 1e6 * kRate;
        for (const auto& blocks : {std::vector<std::uint32_t>{kOutputBlock},
                                   std::vector<std::uint32_t>{1, 64, 1000, 7}}) {
            midi::SongRenderer renderer(song, kRate, false);
            const Samples samples =
                renderInBlocks(renderer, static_cast<std::uint32_t>(exactFrame) + 2000, blocks);
            EXPECT_NEAR(static_cast<double>(pcm::firstSound(samples)), exactFrame, 1.0);
        }
    }
}

// Several channels at once: leads, bass, bells, drums, bends, pans and the pedal.
Bytes busySong() {
    Bytes events = join({tempo(0, 400000), event(0, {0xC0, 80}), event(0, {0xC1, 33}),
                         event(0, {0xC2, 9}), event(0, {0xB2, 10, 20}), event(0, {0xB0, 64, 127})});
    for (std::uint8_t beat = 0; beat < 16; ++beat) {
        const auto note = static_cast<std::uint8_t>(60 + beat % 5 * 2);
        events = join({events, event(0, {0x90, note, 100}), event(0, {0x91, 36, 110}),
                       event(0, {0x92, static_cast<std::uint8_t>(note + 12), 90}),
                       event(0, {0x99, static_cast<std::uint8_t>(beat % 2 ? 38 : 36), 120}),
                       event(0, {0x99, 42, 80}),
                       event(24, {0xE0, 0x00, static_cast<std::uint8_t>(48 + beat)}),
                       event(24, {0x80, note, 64}), event(0, {0x81, 36, 64})});
    }
    return join({header(0, 1, 96), track(join({events, endOfTrack(96)}))});
}

TEST(SongRendererTest, SameFileRendersToTheSameBytesWhateverTheBlocks) {
    const midi::Song song = songOf(busySong());
    const std::uint32_t frames = pcm::frames(8.0);  // twice through the song
    midi::SongRenderer first(song, kRate, true);
    const Samples reference = renderInBlocks(first, frames, {kOutputBlock});
    ASSERT_GT(pcm::rms(reference, pcm::Left, 0, frames), 500.0);
    const std::vector<std::vector<std::uint32_t>> blockings = {
        {kOutputBlock}, {1}, {4096, 3, 256, 1}, {frames}};
    for (const auto& blocks : blockings) {
        SCOPED_TRACE(testing::Message() << "first block " << blocks.front());
        midi::SongRenderer again(song, kRate, true);
        EXPECT_EQ(renderInBlocks(again, frames, blocks), reference);
    }
}

TEST(SongRendererTest, RepeatingSongStartsAgainAtItsLoopPointWithoutAGap) {
    // A short note at the start of a 500 ms song: it dies away, and comes back at each
    // loop point (22,050 frames) on its sample, whatever the blocks.
    const Bytes file =
        join({header(0, 1, 96), track(join({event(0, {0xC0, 80}), event(0, {0x90, 69, 100}),
                                            event(19, {0x80, 69, 64}), endOfTrack(77)}))});
    const midi::Song song = songOf(file);
    const std::uint32_t loopFrames = kRate / 2;
    for (const auto& blocks :
         {std::vector<std::uint32_t>{kOutputBlock}, std::vector<std::uint32_t>{1000, 1}}) {
        midi::SongRenderer renderer(song, kRate, true);
        const Samples samples = renderInBlocks(renderer, 4 * loopFrames, blocks);
        for (std::uint32_t pass = 1; pass < 4; ++pass) {
            SCOPED_TRACE(testing::Message() << "pass " << pass);
            const std::size_t loopPoint = pass * std::size_t{loopFrames};
            // Silent just before (the note died away), sounding from the loop point on.
            EXPECT_TRUE(pcm::silent(samples, pcm::Left, loopPoint - 1000, loopPoint));
            EXPECT_EQ(pcm::firstSound(samples, loopPoint - 1000), loopPoint);
            // Each pass sounds like the first.
            EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + 2 * 1000,
                                   samples.begin() + 2 * std::ptrdiff_t(loopPoint)));
        }
    }
}

TEST(SongRendererTest, HeldNoteAcrossTheLoopPointLeavesNoSilence) {
    // A note held to the end: at the loop point the reset releases it while the next pass
    // starts it again, so there is never a silent stretch longer than a single sample.
    const Bytes file =
        join({header(0, 1, 96), track(join({event(0, {0xC0, 16}), event(0, {0x90, 48, 100}),
                                            event(96, {0x80, 48, 64}), endOfTrack(0)}))});
    const midi::Song song = songOf(file);
    midi::SongRenderer renderer(song, kRate, true);
    const Samples samples = renderInBlocks(renderer, 3 * kRate / 2, {kOutputBlock});
    std::size_t run = 0;
    std::size_t longest = 0;
    for (std::size_t frame = 100; frame < samples.size() / 2; ++frame) {
        run = samples[2 * frame] == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 1u);
}

}  // namespace
