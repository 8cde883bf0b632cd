// Malformed files: each is refused with its reason and leaves no song behind; no damage to a
// valid file can crash the reader or make it produce an inconsistent song.
#include <gtest/gtest.h>

#include <algorithm>

#include "midi/midi_file.h"
#include "smf_bytes.h"

namespace {

using midi::MidiError;
using namespace smf;

// Wraps the bytes in a format 0 file with one track at 96 ticks per quarter note. No End of Track
// is added, so a case's bytes are the whole body of the track and the fault in them is the one the
// reader meets.
Bytes oneTrack(const Bytes& events) { return join({header(0, 1, 96), track(events)}); }

// Many tiny deltas and a few 4-byte ones, enough to pass 2^32 ticks.
Bytes deltasPastFourBillionTicks() {
    // Each event is an empty text meta event behind 0x0FFFFFFF, the largest delta four bytes can
    // hold. Sixteen of them reach 4294967280 ticks, 16 short of 2^32; the seventeenth brings the
    // sum to 4563402735, which a 32-bit tick counter would wrap.
    Bytes events;
    for (int i = 0; i < 17; ++i) {
        events = join({events, meta(0x0FFFFFFF, 0x01, {})});
    }
    return events;
}

// One damaged file and the exact reason it must be refused with; the name appears in the failure
// trace.
struct MalformedCase {
    const char* name;
    Bytes bytes;
    MidiError expected;
};

// The cases follow the reader's way through a file: header, division, track count, chunk bounds,
// events, then total length. A new case should hold a single fault, or the expected reason would
// depend on which check runs first.
std::vector<MalformedCase> malformedCases() {
    // One note and an End of Track a quarter note later, sound in itself, so that a case using it
    // fails for its header or its other chunks.
    const Bytes validTrack = track(join({event(0, {0x90, 0x3C, 0x64}), endOfTrack(96)}));
    // A negative high byte in the division means SMPTE time: 0xE928 is -23, not a frame rate the
    // format knows, while 0xE700 is a valid -25 with 0 ticks per frame. "MTRK" counts as an
    // unknown chunk because ids are compared with case. In the day-long case the ticks fit in 32
    // bits, but 0x0FFFFFFF of them at 16.777215 s each come to about 4.5 billion seconds, so the
    // limit on time has to catch it.
    return {
        {"empty file", {}, MidiError::NotMidi},
        {"a RIFF file", join({text("RIFF"), be32(4), text("WAVE")}), MidiError::NotMidi},
        {"only the header id", text("MThd"), MidiError::TruncatedHeader},
        {"header length cut", join({text("MThd"), Bytes{0, 0}}), MidiError::TruncatedHeader},
        {"header body cut", join({text("MThd"), be32(6), be16(0), be16(1)}),
         MidiError::TruncatedHeader},
        {"header length 5", chunk("MThd", {0, 0, 0, 1, 0}), MidiError::TruncatedHeader},
        {"header length beyond the file",
         join({chunkClaiming("MThd", 0xFFFFFFFF, join({be16(0), be16(1), be16(96)})), validTrack}),
         MidiError::TruncatedHeader},
        {"format 2", join({header(2, 1, 96), validTrack}), MidiError::UnsupportedFormat},
        {"division 0", join({header(0, 1, 0), validTrack}), MidiError::BadDivision},
        {"SMPTE at 23 frames", join({header(0, 1, 0xE928), validTrack}), MidiError::BadDivision},
        {"SMPTE with 0 ticks per frame", join({header(0, 1, 0xE700), validTrack}),
         MidiError::BadDivision},
        {"fewer tracks than announced", join({header(1, 2, 96), validTrack}),
         MidiError::MissingTrack},
        {"65535 tracks announced", join({header(1, 0xFFFF, 96), validTrack}),
         MidiError::MissingTrack},
        {"only unknown chunks after the header",
         join({header(0, 1, 96), chunk("JUNK", {1, 2}), chunk("MTRK", {})}),
         MidiError::MissingTrack},
        {"track chunk header cut", join({header(0, 1, 96), text("MTr")}),
         MidiError::TruncatedChunk},
        {"track length cut", join({header(0, 1, 96), text("MTrk"), Bytes{0, 0}}),
         MidiError::TruncatedChunk},
        {"track length beyond the file",
         join({header(0, 1, 96), chunkClaiming("MTrk", 100, endOfTrack(0))}),
         MidiError::TruncatedChunk},
        {"track length 0xFFFFFFFF",
         join({header(0, 1, 96), chunkClaiming("MTrk", 0xFFFFFFFF, endOfTrack(0))}),
         MidiError::TruncatedChunk},
        {"unknown chunk beyond the file",
         join({header(0, 1, 96), chunkClaiming("JUNK", 0xFFFFFFF0, {1, 2, 3})}),
         MidiError::TruncatedChunk},
        {"delta time cut", oneTrack({0x81}), MidiError::TruncatedEvent},
        {"delta time with no event", oneTrack({0x00}), MidiError::TruncatedEvent},
        {"note on missing its velocity", oneTrack({0x00, 0x90, 0x3C}), MidiError::TruncatedEvent},
        {"program change missing its data", oneTrack({0x00, 0xC0}), MidiError::TruncatedEvent},
        {"meta without its type", oneTrack({0x00, 0xFF}), MidiError::TruncatedEvent},
        {"meta without its length", oneTrack({0x00, 0xFF, 0x01}), MidiError::TruncatedEvent},
        {"meta longer than the track", oneTrack({0x00, 0xFF, 0x01, 0x05, 'a'}),
         MidiError::TruncatedEvent},
        {"meta claiming the largest length", oneTrack({0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F}),
         MidiError::TruncatedEvent},
        {"sysex longer than the track", oneTrack({0x00, 0xF0, 0x10, 0x7E, 0xF7}),
         MidiError::TruncatedEvent},
        {"tempo cut inside its data", oneTrack({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1}),
         MidiError::TruncatedEvent},
        {"5-byte delta time", oneTrack({0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x64}),
         MidiError::OverlongQuantity},
        {"5-byte meta length", oneTrack({0x00, 0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x00}),
         MidiError::OverlongQuantity},
        {"5-byte sysex length", oneTrack({0x00, 0xF0, 0x81, 0x81, 0x81, 0x81, 0x01}),
         MidiError::OverlongQuantity},
        {"data byte before any status", oneTrack({0x00, 0x3C, 0x64}), MidiError::NoRunningStatus},
        {"data byte after only meta and sysex",
         oneTrack(join(
             {meta(0, 0x01, text("x")), event(0, {0xF0, 0x01, 0xF7}), event(0, {0x3C, 0x64})})),
         MidiError::NoRunningStatus},
        {"status byte in place of a data byte", oneTrack({0x00, 0x90, 0x3C, 0x90}),
         MidiError::BadDataByte},
        {"system common status", oneTrack({0x00, 0xF2, 0x00, 0x00}), MidiError::UnexpectedStatus},
        {"real-time status", oneTrack({0x00, 0xF8}), MidiError::UnexpectedStatus},
        {"delta times summing past 2^32 ticks", oneTrack(deltasPastFourBillionTicks()),
         MidiError::TooLong},
        {"a song longer than a day",
         join({header(0, 1, 1), track(join({tempo(0, 0xFFFFFF), endOfTrack(0x0FFFFFFF)}))}),
         MidiError::TooLong},
        {"a fault in the second track", join({header(1, 2, 96), validTrack, track({0x00, 0x3C})}),
         MidiError::NoRunningStatus},
    };
}

TEST(MidiFileMalformedTest, EachIsRefusedWithItsReasonAndNoSong) {
    for (const MalformedCase& bad : malformedCases()) {
        SCOPED_TRACE(bad.name);
        const midi::MidiReadResult result = midi::readMidiFile(bad.bytes);
        EXPECT_EQ(result.error, bad.expected);
        // This matters most where the fault comes late: in the second-track case a valid note has
        // already been read from the first track, and it must not leak out beside the error.
        EXPECT_TRUE(result.song.messages.empty());
        EXPECT_EQ(result.song.lengthMicroseconds, 0u);
    }
}

// A valid file that touches many paths of the reader: an unknown chunk, two tempos, and running
// status that resumes after system exclusive data (0x40 0x64 is still a note on). The second track
// ends at tick 296, past the tempo change at 192: 192 ticks of 6250 us and 104 of 3125 us make
// 1525000 us. It must end with its last announced track, since trailing bytes could be cut off
// without harm and the test of cuts would fail.
Bytes richFile() {
    return join({
        header(1, 2, 96),
        chunk("XFIH", {9, 9}),
        track(join(
            {tempo(0, 600000), meta(0, 0x03, text("Song")), tempo(192, 300000), endOfTrack(96)})),
        track(join({
            event(0, {0xC0, 0x10}),
            event(0, {0x90, 0x3C, 0x64}),
            event(96, {0x3C, 0x00}),
            event(0, {0xF0, 0x02, 0x7E, 0xF7}),
            event(0, {0x40, 0x64}),
            event(200, {0xE0, 0x00, 0x40}),
            event(0, {0xB0, 0x07, 0x50}),
            event(0, {0x80, 0x40, 0x40}),
            endOfTrack(0),
        })),
    });
}

TEST(MidiFileMalformedTest, EveryCutOfAValidFileIsRefused) {
    const Bytes whole = richFile();
    // Without this the loop would prove nothing, as a file that is refused whole would be refused
    // when cut as well.
    ASSERT_EQ(midi::readMidiFile(whole).error, MidiError::None);
    // Stops one byte short of the whole file. A shorter prefix ends inside the header or a chunk,
    // or between chunks with an announced track still to come.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        // Only the refusal is checked, because the reason changes with the place of the cut.
        EXPECT_NE(midi::readMidiFile(cut).error, MidiError::None);
    }
}

TEST(MidiFileMalformedTest, DamagedBytesNeverBreakTheSongsOrder) {
    // Each byte in turn replaced by values that matter to the reader: a status, the top bit
    // of a number, the largest data byte, zero. Whatever is read must stay consistent.
    const Bytes whole = richFile();
    for (std::size_t at = 0; at < whole.size(); ++at) {
        for (std::uint8_t value : {0x00, 0x7F, 0x80, 0xF0, 0xFF}) {
            // A fresh copy each time keeps the damage to a single byte.
            Bytes damaged = whole;
            damaged[at] = value;
            const midi::MidiReadResult result = midi::readMidiFile(damaged);
            // Refusal is a good outcome here. Acceptance is too, since some bytes are free to
            // change and some already hold the value written, such as the leading zeros of the
            // header length.
            if (result.error != MidiError::None) {
                continue;
            }
            // The braces turn the byte into an int, so the trace shows a number and not a raw
            // character.
            SCOPED_TRACE(testing::Message() << "byte " << at << " = " << int{value});
            const auto& messages = result.song.messages;
            // Equal times pass, as simultaneous messages are normal; only a step back in time
            // fails.
            EXPECT_TRUE(std::is_sorted(
                messages.begin(), messages.end(),
                [](const auto& a, const auto& b) { return a.microseconds < b.microseconds; }));
            // An accepted file may hold no messages, and back() on an empty vector is undefined.
            if (!messages.empty()) {
                // With the order already checked, the last message is the latest, so this one
                // comparison covers them all.
                EXPECT_LE(messages.back().microseconds, result.song.lengthMicroseconds);
            }
            EXPECT_LE(result.song.lengthMicroseconds, midi::kMaxSongMicroseconds);
            for (const auto& timed : messages) {
                // Only channel messages, 0x80 to 0xEF, may reach the song. A note on whose status
                // byte became 0xF0 must be taken as system exclusive or refused, not passed on.
                EXPECT_GE(timed.message.status, 0x80);
                EXPECT_LT(timed.message.status, 0xF0);
                EXPECT_LT(timed.message.data1, 0x80);
                // Checked even for kinds with one data byte, such as program change, whose unused
                // second byte must also stay in range.
                EXPECT_LT(timed.message.data2, 0x80);
            }
        }
    }
}

}  // namespace
