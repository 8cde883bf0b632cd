/*
 * Turns the bytes of a standard MIDI file into a Song: channel messages in time order, each with
 * its time in microseconds, and the length of the whole. readFile checks the header, then
 * readTrack walks each track, gathering messages stamped in ticks and putting tempo changes into
 * one TempoMap shared by the tracks. Ticks become microseconds only after the last track is read,
 * because a tempo change in one track moves the messages of the others. The first error stops the
 * reading and comes back as a MidiError.
 */
#include "midi_file.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "tempo_map.h"

namespace midi {
namespace {

// Tick totals are kept in 64 bits and tested after each addition; a delta is at most 0x0FFFFFFF,
// so the sum cannot wrap before the test refuses it.
constexpr std::uint64_t kMaxTick = 0xFFFFFFFFull;
constexpr std::uint8_t kMetaEvent = 0xFF;
constexpr std::uint8_t kSysEx = 0xF0;
constexpr std::uint8_t kSysExContinuation = 0xF7;
constexpr std::uint8_t kMetaTempo = 0x51;
constexpr std::uint8_t kMetaEndOfTrack = 0x2F;

// A channel message at its position in ticks, before the tempo map gives it a time.
struct TickedMessage {
    std::uint64_t tick;
    ChannelMessage message;
};

// Reads forward through one stretch of bytes; every read checks the end first.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The one-step members below do no checking of their own: callers must first compare with
    // remaining() or atEnd(), since reading past the end of a span is undefined.
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }
    std::uint8_t peek() const { return bytes_[pos_]; }
    std::uint8_t take() { return bytes_[pos_++]; }
    void skip(std::size_t count) { pos_ += count; }
    std::span<const std::uint8_t> take(std::size_t count) {
        auto part = bytes_.subspan(pos_, count);
        pos_ += count;
        return part;
    }

    // A variable-length number: 7 bits a byte, most significant first, top bit set on all
    // bytes but the last; at most 4 bytes, so at most 0x0FFFFFFF.
    MidiError readQuantity(std::uint32_t& value) {
        // For example 0x81 0x48 gives 1, then (1 << 7) | 0x48 = 200. After an error the value is
        // only partly built and must not be used.
        value = 0;
        for (int count = 0; count < 4; ++count) {
            if (atEnd()) {
                return MidiError::TruncatedEvent;
            }
            const std::uint8_t byte = take();
            value = (value << 7) | (byte & 0x7Fu);
            if ((byte & 0x80u) == 0) {
                return MidiError::None;
            }
        }
        return MidiError::OverlongQuantity;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Holds at most four bytes; with more, the leading ones would be shifted out. The tempo bytes 07
// A1 20 give 500,000.
std::uint32_t bigEndian(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (std::uint8_t byte : bytes) {
        value = (value << 8) | byte;
    }
    return value;
}

// Compares as many characters as `id` has, so `expected` must be at least that long; its
// terminator is not looked at.
bool hasId(std::span<const std::uint8_t> id, const char* expected) {
    return std::equal(id.begin(), id.end(), expected,
                      [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

// Meaningful for channel statuses only (0x80 to 0xEF). The channel nibble is masked off first:
// 0xC5 takes one data byte, 0x93 takes two.
std::size_t dataBytesOf(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

// Reads one track chunk's events. Channel messages go to `messages`, tempo changes to
// `tempo`; `endTick` receives the tick of the track's last event.
MidiError readTrack(std::span<const std::uint8_t> body, std::vector<TickedMessage>& messages,
                    TempoMap& tempo, std::uint64_t& endTick) {
    ByteCursor cursor(body);
    std::uint64_t tick = 0;
    std::uint8_t runningStatus = 0;
    // Running out of bytes between events ends the track normally, even without an end-of-track
    // event; running out inside an event is an error.
    while (!cursor.atEnd()) {
        std::uint32_t delta = 0;
        if (MidiError error = cursor.readQuantity(delta); error != MidiError::None) {
            return error;
        }
        tick += delta;
        if (tick > kMaxTick) {
            return MidiError::TooLong;
        }
        // Set before the event is decoded, so the delta of the end-of-track event counts too and
        // silence at the end of a track stays in the song's length.
        endTick = tick;
        if (cursor.atEnd()) {
            return MidiError::TruncatedEvent;
        }

        std::uint8_t status = cursor.peek();
        if (status & 0x80u) {
            cursor.skip(1);
            // Only channel statuses are remembered, so a meta or system-exclusive event in between
            // leaves the running status as it was.
            if (status < 0xF0) {
                runningStatus = status;
            }
        } else if (runningStatus == 0) {
            return MidiError::NoRunningStatus;
        } else {
            // The peeked byte is not consumed here, because it is already the first data byte:
            // after 90 3C 40, the bytes 00 3E 40 mean delta 0 and another 0x90 message with data
            // 3E 40.
            status = runningStatus;
        }

        if (status < 0xF0) {
            const std::size_t count = dataBytesOf(status);
            if (cursor.remaining() < count) {
                return MidiError::TruncatedEvent;
            }
            // The second byte stays 0 for messages that carry only one.
            std::uint8_t data[2] = {0, 0};
            for (std::size_t i = 0; i < count; ++i) {
                data[i] = cursor.take();
                if (data[i] & 0x80u) {
                    return MidiError::BadDataByte;
                }
            }
            ChannelMessage message{status, data[0], data[1]};
            // The channel is kept: 93 3C 00 is stored as 83 3C 40.
            if ((status & 0xF0) == 0x90 && message.data2 == 0) {
                // Note on at velocity 0 is the usual shorthand for a note off at the
                // default release velocity.
                message.status = static_cast<std::uint8_t>(0x80 | (status & 0x0F));
                message.data2 = 64;
            }
            messages.push_back({tick, message});
            continue;
        }

        if (status == kSysEx || status == kSysExContinuation) {
            std::uint32_t length = 0;
            if (MidiError error = cursor.readQuantity(length); error != MidiError::None) {
                return error;
            }
            if (length > cursor.remaining()) {
                return MidiError::TruncatedEvent;
            }
            // The payload is passed over whole, so its bytes are not taken for events; its delta
            // has already been added to the tick.
            cursor.skip(length);
            continue;
        }

        if (status != kMetaEvent) {
            return MidiError::UnexpectedStatus;
        }
        if (cursor.atEnd()) {
            return MidiError::TruncatedEvent;
        }
        const std::uint8_t type = cursor.take();
        std::uint32_t length = 0;
        if (MidiError error = cursor.readQuantity(length); error != MidiError::None) {
            return error;
        }
        if (length > cursor.remaining()) {
            return MidiError::TruncatedEvent;
        }
        // Taken before the type is examined, so that meta events of no interest here are stepped
        // over as well.
        const auto data = cursor.take(length);
        if (type == kMetaEndOfTrack) {
            break;  // anything after it in the chunk is not part of the track
        }
        if (type == kMetaTempo && length == 3) {
            tempo.addTempoChange(tick, bigEndian(data));
        }
    }
    return MidiError::None;
}

MidiError readDivision(std::uint16_t division, TempoMap& tempo) {
    if ((division & 0x8000u) == 0) {
        if (division == 0) {
            return MidiError::BadDivision;
        }
        // Replaces the whole map, so the division must be read before any track adds its tempo
        // changes.
        tempo = TempoMap::perQuarterNote(division);
        return MidiError::None;
    }
    // SMPTE: the high byte is minus the frames per second, the low byte ticks per frame.
    const std::uint32_t framesPerSecond = 256u - (division >> 8);
    // A division of 0xE728 gives 256 - 231 = 25 frames per second and 40 ticks per frame, which is
    // 1,000 ticks a second.
    const std::uint32_t ticksPerFrame = division & 0xFFu;
    const bool knownRate = framesPerSecond == 24 || framesPerSecond == 25 ||
                           framesPerSecond == 29 || framesPerSecond == 30;
    if (!knownRate || ticksPerFrame == 0) {
        return MidiError::BadDivision;
    }
    tempo = TempoMap::smpte(framesPerSecond, ticksPerFrame);
    return MidiError::None;
}

MidiError readFile(std::span<const std::uint8_t> bytes, Song& song) {
    ByteCursor cursor(bytes);
    if (cursor.remaining() < 4 || !hasId(cursor.take(4), "MThd")) {
        return MidiError::NotMidi;
    }
    if (cursor.remaining() < 4) {
        return MidiError::TruncatedHeader;
    }
    const std::uint32_t headerLength = bigEndian(cursor.take(4));
    // A header longer than six bytes is accepted: the extra bytes are taken with it and ignored,
    // leaving the cursor on the first chunk.
    if (headerLength < 6 || headerLength > cursor.remaining()) {
        return MidiError::TruncatedHeader;
    }
    const auto header = cursor.take(headerLength);
    const std::uint32_t format = bigEndian(header.subspan(0, 2));
    const std::uint32_t trackCount = bigEndian(header.subspan(2, 2));
    const auto division = static_cast<std::uint16_t>(bigEndian(header.subspan(4, 2)));
    // Format 2 holds independent sequences, which cannot be merged onto one time line as the
    // tracks of format 1 are.
    if (format > 1) {
        return MidiError::UnsupportedFormat;
    }
    // Only an initial value: readDivision either replaces it or fails, and then reading stops.
    TempoMap tempo = TempoMap::perQuarterNote(1);
    if (MidiError error = readDivision(division, tempo); error != MidiError::None) {
        return error;
    }

    // Tracks are appended in file order; the stable sort below then keeps, at equal ticks,
    // the earlier track first and each track's own order.
    std::vector<TickedMessage> messages;
    std::uint64_t endTick = 0;
    std::uint32_t tracksRead = 0;
    while (tracksRead < trackCount) {
        if (cursor.atEnd()) {
            return MidiError::MissingTrack;
        }
        if (cursor.remaining() < 8) {
            return MidiError::TruncatedChunk;
        }
        const auto id = cursor.take(4);
        const std::uint32_t length = bigEndian(cursor.take(4));
        if (length > cursor.remaining()) {
            return MidiError::TruncatedChunk;
        }
        const auto body = cursor.take(length);
        // Chunks of other kinds are skipped without counting towards trackCount. Their body has
        // already been taken, so the cursor stands on the next chunk.
        if (!hasId(id, "MTrk")) {
            continue;
        }
        std::uint64_t trackEnd = 0;
        if (MidiError error = readTrack(body, messages, tempo, trackEnd);
            error != MidiError::None) {
            return error;
        }
        // The song lasts as long as its longest track, whichever position that has in the file.
        endTick = std::max(endTick, trackEnd);
        ++tracksRead;
    }

    std::stable_sort(
        messages.begin(), messages.end(),
        [](const TickedMessage& a, const TickedMessage& b) { return a.tick < b.tick; });
    song.lengthMicroseconds = tempo.toMicroseconds(endTick);
    // No message has a tick beyond endTick, so this one test covers the messages too, before they
    // are converted.
    if (song.lengthMicroseconds > kMaxSongMicroseconds) {
        return MidiError::TooLong;
    }
    song.messages.reserve(messages.size());
    for (const TickedMessage& ticked : messages) {
        song.messages.push_back({tempo.toMicroseconds(ticked.tick), ticked.message});
    }
    return MidiError::None;
}

}  // namespace

MidiReadResult readMidiFile(std::span<const std::uint8_t> bytes) {
    MidiReadResult result;
    result.error = readFile(bytes, result.song);
    if (result.error != MidiError::None) {
        // An error can come after the song has been partly filled, for instance with its length,
        // so callers get an empty one instead.
        result.song = Song{};
    }
    return result;
}

}  // namespace midi
