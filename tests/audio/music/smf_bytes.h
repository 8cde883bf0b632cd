// Small helpers that assemble Standard MIDI File bytes for the tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace smf {

using Bytes = std::vector<std::uint8_t>;

// Builds a MIDI file from the inside out: events are joined into a track body, wrapped as a chunk
// with its length, and placed after the header chunk. Every helper returns a new byte vector and
// shares no state. Nothing is validated, so tests can also assemble malformed files; a track's
// closing event must be added by the caller.
inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// High byte first: 0x1234 gives 12 34. Bits above the low sixteen are dropped.
inline Bytes be16(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

inline Bytes be32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// Variable-length quantity, shortest form.
inline Bytes vlq(std::uint32_t value) {
    // The lowest seven bits form the last byte, whose clear top bit ends the quantity. Zero
    // therefore still gives one byte.
    Bytes out{static_cast<std::uint8_t>(value & 0x7F)};
    while (value >>= 7) {
        // Higher groups go in front with the top bit set: 480 leaves 0x60, then 3 becomes 0x83,
        // giving 83 60.
        out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    }
    return out;
}

inline Bytes text(const std::string& id) { return Bytes(id.begin(), id.end()); }

// A chunk whose length field says `length` whatever the body holds.
inline Bytes chunkClaiming(const std::string& id, std::uint32_t length, const Bytes& body) {
    return join({text(id), be32(length), body});
}

inline Bytes chunk(const std::string& id, const Bytes& body) {
    return chunkClaiming(id, static_cast<std::uint32_t>(body.size()), body);
}

inline Bytes header(std::uint32_t format, std::uint32_t tracks, std::uint32_t division) {
    return chunk("MThd", join({be16(format), be16(tracks), be16(division)}));
}

inline Bytes track(const Bytes& events) { return chunk("MTrk", events); }

// One event: its delta time and its bytes (status included, or not under running status).
inline Bytes event(std::uint32_t delta, const Bytes& bytes) { return join({vlq(delta), bytes}); }

inline Bytes meta(std::uint32_t delta, std::uint8_t type, const Bytes& data) {
    return join({vlq(delta), {0xFF, type}, vlq(static_cast<std::uint32_t>(data.size())), data});
}

inline Bytes tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter) {
    // The tempo takes three bytes, high byte first: 500000 gives 07 A1 20. Anything above 0xFFFFFF
    // loses its top bits.
    return meta(delta, 0x51,
                {static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
                 static_cast<std::uint8_t>(microsecondsPerQuarter >> 8),
                 static_cast<std::uint8_t>(microsecondsPerQuarter)});
}

// A delta above zero puts the track's end later than its last event, leaving a closing rest.
inline Bytes endOfTrack(std::uint32_t delta = 0) { return meta(delta, 0x2F, {}); }

}  // namespace smf
