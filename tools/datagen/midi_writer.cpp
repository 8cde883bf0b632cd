/*
 * Encodes a score as a MIDI file with one conductor track for title, meter and tempo, followed by
 * one track for each part. Events are gathered with absolute ticks in any order, and trackChunk
 * sorts them and turns the ticks into the delta times the format wants. Every track is ended at
 * the score's loop length, so all of them last equally long.
 */
#include "midi_writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace datagen {

namespace {

struct TrackEvent {
    std::uint32_t tick = 0;
    int order = 0;  // at one tick: set-up first, then note-offs, then note-ons
    Bytes bytes;
};

// Writes 7 bits per byte, highest group first, with the top bit set on all but the last byte: 480
// becomes 83 60. The groups come out lowest first, hence the reversal.
void putVariableLength(Bytes& out, std::uint32_t value) {
    Bytes reversed{static_cast<std::uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0) reversed.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    out.insert(out.end(), reversed.rbegin(), reversed.rend());
}

Bytes metaEvent(unsigned type, const Bytes& data) {
    Bytes out{0xFF, static_cast<std::uint8_t>(type)};
    putVariableLength(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Events sorted, delta times written, End of Track at `endTick`.
Bytes trackChunk(std::vector<TrackEvent> events, std::uint32_t endTick) {
    // `order` settles events at the same tick; being stable, the sort keeps equal ones as they
    // were added.
    std::stable_sort(events.begin(), events.end(), [](const TrackEvent& a, const TrackEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    Bytes body;
    std::uint32_t now = 0;
    for (const auto& e : events) {
        // Besides reporting the note, this keeps the unsigned subtraction after the loop from
        // wrapping around.
        if (e.tick > endTick) throw std::invalid_argument("note past the loop end");
        putVariableLength(body, e.tick - now);
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        now = e.tick;
    }
    // The silence after the last event is written as the delta time of End of Track.
    putVariableLength(body, endTick - now);
    const Bytes end = metaEvent(0x2F, {});
    body.insert(body.end(), end.begin(), end.end());
    Bytes chunk;
    putText(chunk, "MTrk");
    // The chunk states its length before its data, which is why the body is built separately.
    putBE(chunk, body.size(), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

std::uint8_t byte(int value) { return static_cast<std::uint8_t>(value); }

}  // namespace

Bytes encodeMidi(const Score& score, const std::string& title) {
    const std::uint32_t end = score.loopTicks();
    Bytes out;
    putText(out, "MThd");
    putBE(out, 6, 4);
    putBE(out, 1, 2);
    // One more than the score's tracks, for the conductor.
    putBE(out, score.tracks.size() + 1, 2);
    putBE(out, static_cast<std::uint64_t>(score.ticksPerQuarter), 2);

    const auto microsecondsPerQuarter =
        static_cast<std::uint32_t>(std::lround(60'000'000.0 / score.beatsPerMinute));
    Bytes tempo;
    // The tempo event holds three bytes: 120 beats per minute is 500000 microseconds, or 07 A1 20.
    putBE(tempo, microsecondsPerQuarter, 3);
    // Time signature: beats, denominator as a power of two (quarter = 2), 24 clocks per
    // metronome click, 8 thirty-seconds per quarter.
    const Bytes meter{byte(score.beatsPerBar), 2, 24, 8};
    const Bytes conductor = trackChunk({{0, 0, metaEvent(0x03, textBytes(title))},
                                        {0, 1, metaEvent(0x58, meter)},
                                        {0, 2, metaEvent(0x51, tempo)}},
                                       end);
    out.insert(out.end(), conductor.begin(), conductor.end());

    for (const auto& track : score.tracks) {
        // Channels count from 1 in the score but from 0 in the low four bits of a status byte.
        const int ch = track.channel - 1;
        std::vector<TrackEvent> events{{0, 0, metaEvent(0x03, textBytes(track.name))},
                                       {0, 1, Bytes{byte(0xC0 | ch), byte(track.program)}},
                                       {0, 2, Bytes{byte(0xB0 | ch), 7, byte(track.volume)}},
                                       {0, 3, Bytes{byte(0xB0 | ch), 10, byte(track.pan)}}};
        for (const auto& note : track.notes) {
            events.push_back(
                {note.tick, 5, Bytes{byte(0x90 | ch), byte(note.key), byte(note.velocity)}});
            // Order 4 sorts before the note-ons' 5. When a key ends and starts again at tick 480,
            // the old note is released first; otherwise the release would cut off the new one.
            events.push_back(
                {note.tick + note.length, 4, Bytes{byte(0x80 | ch), byte(note.key), 0}});
        }
        const Bytes chunk = trackChunk(std::move(events), end);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

}  // namespace datagen
