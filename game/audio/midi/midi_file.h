// Reads a Standard MIDI File (format 0 or 1) into a Song.
//
// Accepted: a header chunk "MThd" of any length of at least 6 (extra bytes skipped), the
// track chunks "MTrk" it announces, other chunks anywhere after the header (skipped); a
// division in ticks per quarter note or in SMPTE frames (24, 25, 29.97 or 30 per second);
// running status, also across meta and system exclusive events. Kept: the seven kinds of
// channel message (a note on at velocity 0 becomes a note off) and tempo changes from any
// track. Skipped: every other meta event and system exclusive data. A track ends at its End
// of Track event or at the end of its chunk; an empty track is allowed. A tempo of 0 is
// ignored (the previous tempo goes on).
//
// Refused, with the reason: anything cut short, a chunk that claims more bytes than the file
// holds, fewer tracks than the header announces, a variable-length number over 4 bytes, a
// data byte with no status before it, a status byte where a data byte belongs, a system
// common or real-time status, division 0, and a track past 2^32 ticks or a song longer than
// a day. Reading touches only the given bytes and allocates in proportion to them.
#pragma once

#include <cstdint>
#include <span>

#include "song.h"

namespace midi {

enum class MidiError {
    None = 0,
    NotMidi,            // does not start with "MThd"
    TruncatedHeader,    // header chunk shorter than 6 bytes or cut by the end of the file
    UnsupportedFormat,  // format other than 0 and 1
    BadDivision,        // 0 ticks per quarter note, or an unknown SMPTE rate, or 0 per frame
    MissingTrack,       // the file ends before the announced number of tracks
    TruncatedChunk,     // a chunk header cut short, or a length beyond the end of the file
    TruncatedEvent,     // an event runs past the end of its track
    OverlongQuantity,   // a variable-length number of more than 4 bytes
    NoRunningStatus,    // a data byte where no status is in effect
    BadDataByte,        // a status byte where a data byte belongs
    UnexpectedStatus,   // system common or real-time status inside a track
    TooLong,            // a track past 2^32 - 1 ticks, or a song longer than a day
};

struct MidiReadResult {
    MidiError error = MidiError::None;
    Song song;  // empty unless error is None
};

MidiReadResult readMidiFile(std::span<const std::uint8_t> bytes);

// Longest song accepted: a day, so later sample-frame arithmetic cannot overflow.
inline constexpr std::uint64_t kMaxSongMicroseconds = 24ull * 60 * 60 * 1000000;

}  // namespace midi
