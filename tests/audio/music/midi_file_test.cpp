// Reading well-formed Standard MIDI Files: message kinds, running status, the tempo map
// across tracks, the order in which tracks merge, and what is skipped.
#include <gtest/gtest.h>

#include "midi/midi_file.h"
#include "smf_bytes.h"

namespace {

using midi::ChannelMessage;
using midi::MidiError;
using midi::TimedMessage;
using namespace smf;

using Messages = std::vector<TimedMessage>;

midi::Song readOk(const Bytes& bytes) {
    midi::MidiReadResult result = midi::readMidiFile(bytes);
    EXPECT_EQ(result.error, MidiError::None);
    return result.song;
}

// Format 0 at 96 ticks per quarter note and the default 500000 us per quarter note, so a
// tick is 5208.33 us. Every kind of channel message, most under running status.
Bytes formatZeroEvents() {
    return join({
        event(0, {0xC1, 0x05}),         // program change
        event(0, {0x91, 0x3C, 0x64}),   // note on
        event(48, {0x3C, 0x00}),        // running status: note on at velocity 0 = note off
        event(0, {0x40, 0x50}),         // running status: note on
        event(0, {0xA1, 0x40, 0x10}),   // key pressure
        event(24, {0xB1, 0x07, 0x64}),  // control change
        event(0, {0x0A, 0x20}),         // running status: control change
        event(0, {0xD1, 0x33}),         // channel pressure
        event(0, {0x34}),               // running status: channel pressure
        event(24, {0xE1, 0x00, 0x50}),  // pitch bend
        event(0, {0x81, 0x40, 0x00}),   // note off
        endOfTrack(96),
    });
}

TEST(MidiFileTest, FormatZeroKeepsEveryChannelMessageUnderRunningStatus) {
    const midi::Song song = readOk(join({header(0, 1, 96), track(formatZeroEvents())}));
    EXPECT_EQ(song.messages, (Messages{
                                 {0, {0xC1, 0x05, 0}},
                                 {0, {0x91, 0x3C, 0x64}},
                                 {250000, {0x81, 0x3C, 64}},
                                 {250000, {0x91, 0x40, 0x50}},
                                 {250000, {0xA1, 0x40, 0x10}},
                                 {375000, {0xB1, 0x07, 0x64}},
                                 {375000, {0xB1, 0x0A, 0x20}},
                                 {375000, {0xD1, 0x33, 0}},
                                 {375000, {0xD1, 0x34, 0}},
                                 {500000, {0xE1, 0x00, 0x50}},
                                 {500000, {0x81, 0x40, 0x00}},
                             }));
    // The End of Track's own delta (a closing rest of a whole note) belongs to the song.
    EXPECT_EQ(song.lengthMicroseconds, 1000000u);
}

TEST(MidiFileTest, SkippedMaterialLeavesTheSameSong) {
    const midi::Song plain = readOk(join({header(0, 1, 96), track(formatZeroEvents())}));

    // A longer header, a chunk of unknown kind before and between tracks, text and sequencer
    // meta events, system exclusive data (running status carries across them), a
    // malformed tempo event of the wrong length, and bytes after the End of Track.
    const Bytes padded = join({
        chunk("MThd", join({be16(0), be16(1), be16(96), Bytes{0xAB, 0xCD}})),
        chunk("XFIH", {1, 2, 3}),
        track(join({
            meta(0, 0x03, text("Title")),
            event(0, {0xC1, 0x05}),
            event(0, {0x91, 0x3C, 0x64}),
            meta(0, 0x7F, {0x00, 0x00, 0x41}),
            event(48, {0x3C, 0x00}),
            event(0, {0xF0, 0x03, 0x7E, 0x09, 0xF7}),
            event(0, {0x40, 0x50}),
            event(0, {0xA1, 0x40, 0x10}),
            meta(0, 0x51, {0x07, 0xA1}),
            event(24, {0xB1, 0x07, 0x64}),
            event(0, {0xF7, 0x01, 0xF7}),
            event(0, {0x0A, 0x20}),
            event(0, {0xD1, 0x33}),
            event(0, {0x34}),
            event(24, {0xE1, 0x00, 0x50}),
            event(0, {0x81, 0x40, 0x00}),
            endOfTrack(96),
            event(0, {0x90, 0x30, 0x30}),
        })),
    });
    const midi::Song song = readOk(padded);
    EXPECT_EQ(song.messages, plain.messages);
    EXPECT_EQ(song.lengthMicroseconds, plain.lengthMicroseconds);
}

TEST(MidiFileTest, TempoChangeInAnyTrackRetimesLaterEventsOfEveryTrack) {
    // Track 0 holds notes only; the tempo changes sit in track 1. At 96 ticks per quarter:
    // ticks 0-96 at 500000 us per quarter, 96-192 at 250000, from 192 at 1000000.
    const Bytes file = join({
        header(1, 2, 96),
        track(join({
            event(0, {0x90, 0x3C, 0x64}),
            event(96, {0x80, 0x3C, 0x40}),  // 500000
            event(48, {0x90, 0x3E, 0x64}),  // 500000 + 125000
            event(48, {0x80, 0x3E, 0x40}),  // 750000
            event(96, {0x90, 0x40, 0x64}),  // 750000 + 1000000
            endOfTrack(0),
        })),
        track(join({
            tempo(96, 250000),
            tempo(96, 1000000),
            endOfTrack(0),
        })),
    });
    const midi::Song song = readOk(file);
    EXPECT_EQ(song.messages, (Messages{
                                 {0, {0x90, 0x3C, 0x64}},
                                 {500000, {0x80, 0x3C, 0x40}},
                                 {625000, {0x90, 0x3E, 0x64}},
                                 {750000, {0x80, 0x3E, 0x40}},
                                 {1750000, {0x90, 0x40, 0x64}},
                             }));
    EXPECT_EQ(song.lengthMicroseconds, 1750000u);
}

TEST(MidiFileTest, ZeroTempoIsIgnoredAndTheLaterOfTwoChangesAtOneTickWins) {
    const Bytes file = join({
        header(0, 1, 100),
        track(join({
            tempo(0, 200000),
            tempo(0, 400000),               // same tick: this one holds
            tempo(50, 0),                   // nonsense: the tempo stays 400000
            event(50, {0x90, 0x3C, 0x64}),  // tick 100 = one quarter
            endOfTrack(0),
        })),
    });
    const midi::Song song = readOk(file);
    EXPECT_EQ(song.messages, (Messages{{400000, {0x90, 0x3C, 0x64}}}));
}

TEST(MidiFileTest, TracksMergeByTimeThenTrackThenTheirOwnOrder) {
    const Bytes file = join({
        header(1, 3, 10),
        track(join({tempo(0, 10000), event(10, {0xB0, 0x01, 0x01}), endOfTrack(0)})),
        track(join({
            event(0, {0x91, 0x10, 0x01}),
            event(10, {0x91, 0x11, 0x01}),
            event(0, {0x91, 0x12, 0x01}),
            event(5, {0x91, 0x13, 0x01}),
            endOfTrack(0),
        })),
        track(join({
            event(0, {0x92, 0x20, 0x01}),
            event(5, {0x92, 0x21, 0x01}),
            event(5, {0x92, 0x22, 0x01}),
            endOfTrack(20),
        })),
    });
    const midi::Song song = readOk(file);
    // 10 ticks per quarter at 10000 us per quarter: one tick is 1000 us.
    EXPECT_EQ(song.messages, (Messages{
                                 {0, {0x91, 0x10, 0x01}},
                                 {0, {0x92, 0x20, 0x01}},
                                 {5000, {0x92, 0x21, 0x01}},
                                 {10000, {0xB0, 0x01, 0x01}},
                                 {10000, {0x91, 0x11, 0x01}},
                                 {10000, {0x91, 0x12, 0x01}},
                                 {10000, {0x92, 0x22, 0x01}},
                                 {15000, {0x91, 0x13, 0x01}},
                             }));
    // The longest track (the third, with its closing rest) sets the loop point.
    EXPECT_EQ(song.lengthMicroseconds, 30000u);
}

TEST(MidiFileTest, SmpteDivisionTimesTicksAbsolutelyAndIgnoresTempo) {
    // 25 frames per second, 40 ticks per frame: a tick is exactly 1 ms.
    const Bytes at25 = join({
        header(0, 1, 0xE728),
        track(join({tempo(0, 100000), event(250, {0x90, 0x3C, 0x64}), endOfTrack(750)})),
    });
    midi::Song song = readOk(at25);
    EXPECT_EQ(song.messages, (Messages{{250000, {0x90, 0x3C, 0x64}}}));
    EXPECT_EQ(song.lengthMicroseconds, 1000000u);

    // 29.97 frames per second, 100 ticks per frame: 2997 ticks are 999999 us.
    const Bytes at2997 = join({
        header(0, 1, 0xE364),
        track(join({event(2997, {0x90, 0x3C, 0x64}), endOfTrack(0)})),
    });
    song = readOk(at2997);
    EXPECT_EQ(song.messages, (Messages{{999999, {0x90, 0x3C, 0x64}}}));
}

// Files that are odd but safe load what they hold.
struct OddCase {
    const char* name;
    Bytes bytes;
    std::size_t messages;
    std::uint64_t lengthMicroseconds;
};

TEST(MidiFileTest, OddButSafeFilesLoadWhatTheyHold) {
    const std::vector<OddCase> cases = {
        {"no tracks at all", header(1, 0, 96), 0, 0},
        {"one empty track chunk", join({header(0, 1, 96), track({})}), 0, 0},
        {"only an End of Track", join({header(0, 1, 96), track(endOfTrack(96))}), 0, 500000},
        {"a track without End of Track",
         join({header(0, 1, 96), track(event(96, {0x90, 0x3C, 0x64}))}), 1, 500000},
        {"an empty track beside a full one",
         join({header(1, 2, 96), track({}), track(join({event(0, {0xC0, 1}), endOfTrack(0)}))}), 1,
         0},
        {"format 0 announcing two tracks",
         join({header(0, 2, 96), track(endOfTrack(0)), track(event(0, {0xC0, 1}))}), 1, 0},
    };
    for (const OddCase& odd : cases) {
        SCOPED_TRACE(odd.name);
        const midi::MidiReadResult result = midi::readMidiFile(odd.bytes);
        ASSERT_EQ(result.error, MidiError::None);
        EXPECT_EQ(result.song.messages.size(), odd.messages);
        EXPECT_EQ(result.song.lengthMicroseconds, odd.lengthMicroseconds);
    }
}

}  // namespace
