// Writing and reading replay files; every refusal names what is wrong.
#include "replay_file.h"

#include <array>

namespace scorefile {
namespace {

// Turns replays into bytes and back, in a one-game and a two-game form. Encoding joins and packs
// the runs, puts the header before them and ends with a CRC over all of it. Decoding settles size,
// magic, version, lengths and checksum before it trusts the remaining fields, then unpacks the
// runs and compares their sum with the header. The two-game form wraps complete one-game replays,
// so its reader passes each slice to the one-game decoder. A refusal carries an error code and a
// text up to the caller, with no games in the result.
constexpr char kMagic[4] = {'G', 'R', 'P', 'L'};
constexpr std::uint32_t kLowPartLimit = 1000000000u;
constexpr std::uint32_t kTopLevel = 99;
constexpr std::uint8_t kRunLowBits = 4;  // length bits in a run's first byte
constexpr std::uint8_t kMoreBytes = 0x80;
constexpr std::size_t kMaxRunBytes = 4;  // 4 + 7 * 3 bits hold any frame count

// Shifts rather than a memory copy fix the byte order whatever the machine's own is: 0x0102 is
// written as 02 01.
void put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Plain char may be signed, so a byte such as 0x80 would widen to a negative number without this
// cast.
std::uint8_t byteAt(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint8_t>(bytes[offset]);
}

// There is no bounds check here or in get32; callers must first make sure that the whole number
// lies inside `bytes`.
std::uint16_t get16(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(byteAt(bytes, offset) | (byteAt(bytes, offset + 1) << 8));
}

std::uint32_t get32(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | byteAt(bytes, offset + static_cast<std::size_t>(i));
    return value;
}

// Needs at least one frame, as 0 - 1 would wrap, and buttons already masked to three bits, as
// higher ones would spill into the length. Example: buttons 5 for 20 frames leave rest 19; its low
// four bits, 3, give 5 + 24 = 0x1D, the remaining 1 sets bit 7, and the bytes are 9D 01.
void putRun(std::string& out, const ButtonRun& run) {
    std::uint32_t rest = run.frames - 1;
    std::uint8_t first = static_cast<std::uint8_t>(run.buttons | ((rest & 0x0F) << 3));
    rest >>= kRunLowBits;
    if (rest != 0) first |= kMoreBytes;
    out += static_cast<char>(first);
    while (rest != 0) {
        std::uint8_t next = rest & 0x7F;
        rest >>= 7;
        if (rest != 0) next |= kMoreBytes;
        out += static_cast<char>(next);
    }
}

// Built once, on the first call. Entry n is what eight single-bit steps make of byte n, which lets
// crc32 advance a whole byte with one lookup.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

ReplayReadResult refuse(ReplayError error, std::string reason) {
    return ReplayReadResult{std::nullopt, error, std::move(reason)};
}

std::string number(std::uint64_t value) { return std::to_string(value); }

// Reads the runs area into `runs`; an empty string when it is well formed.
std::string readRuns(std::string_view area, std::vector<ButtonRun>& runs) {
    std::size_t pos = 0;
    while (pos < area.size()) {
        // Kept for the messages and the length limit. It counts from the start of the runs area,
        // not of the file.
        const std::size_t start = pos;
        const std::uint8_t first = byteAt(area, pos++);
        ButtonRun run;
        run.buttons = first & replay_buttons::kAll;
        std::uint64_t rest = (first >> 3) & 0x0F;
        bool more = (first & kMoreBytes) != 0;
        int shift = kRunLowBits;
        while (more) {
            if (pos >= area.size()) return "run at byte " + number(start) + " is cut off";
            // Allows a first byte and three more, so `shift` takes no values but 4, 11 and 18 when
            // it is used.
            if (pos - start >= kMaxRunBytes) return "run at byte " + number(start) + " is too long";
            const std::uint8_t next = byteAt(area, pos++);
            more = (next & kMoreBytes) != 0;
            // A last byte of zero adds nothing to the length: 9D 81 00 would mean the same 20
            // frames as 9D 01. Refusing it keeps one encoding for each run.
            if (!more && next == 0) {
                return "run at byte " + number(start) + " has a needless length byte";
            }
            rest |= static_cast<std::uint64_t>(next & 0x7F) << shift;
            shift += 7;
        }
        // `rest` is one less than the frames, so 399,999 still passes as 400,000 frames, the
        // maximum. The four bytes could otherwise state up to 33,554,432.
        if (rest >= kMaxReplayFrames) {
            return "run at byte " + number(start) + " is longer than any game";
        }
        run.frames = static_cast<std::uint32_t>(rest + 1);
        // The encoder would have joined these two runs, so accepting them would allow a second
        // file for the same game.
        if (!runs.empty() && runs.back().buttons == run.buttons) {
            return "run at byte " + number(start) + " repeats the buttons of the run before";
        }
        runs.push_back(run);
    }
    return {};
}

}  // namespace

// Summed in 64 bits because readRuns limits each run but not their total, which in a crafted or
// odd file can pass what 32 bits hold.
std::uint64_t Replay::frameCount() const {
    std::uint64_t frames = 0;
    for (const ButtonRun& run : runs) frames += run.frames;
    return frames;
}

// Buttons are compared and stored as given; bits outside kAll are dropped later, in encodeReplay.
void Replay::addFrame(std::uint8_t buttons) {
    if (!runs.empty() && runs.back().buttons == buttons) {
        ++runs.back().frames;
    } else {
        runs.push_back(ButtonRun{buttons, 1});
    }
}

// Starting from all ones makes leading zero bytes change the result. The final inversion gives 0
// for empty input.
std::uint32_t crc32(std::string_view bytes) {
    const auto& table = crcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes) c = table[(c ^ static_cast<std::uint8_t>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string encodeReplay(const Replay& replay) {
    std::string runs;
    std::uint64_t frames = 0;
    // The run being gathered, written only once a run with other buttons follows. Zero frames
    // means that there is none yet.
    ButtonRun pending;
    for (const ButtonRun& run : replay.runs) {
        // Skipping keeps zero away from putRun and lets the runs on either side join: 10 frames of
        // left, 0 of right and 10 of left become one run of 20.
        if (run.frames == 0) continue;
        frames += run.frames;
        // The mask comes before the comparison, so runs that differ only in bits the format does
        // not store are joined as well.
        if (pending.frames != 0 && pending.buttons == (run.buttons & replay_buttons::kAll)) {
            pending.frames += run.frames;
            continue;
        }
        if (pending.frames != 0) putRun(runs, pending);
        pending =
            ButtonRun{static_cast<std::uint8_t>(run.buttons & replay_buttons::kAll), run.frames};
    }
    // The loop writes a run only when the next one differs, so the last is still waiting here.
    if (pending.frames != 0) putRun(runs, pending);

    // kMagic has no terminating zero, so its length must be given. The order of the writes from
    // here on is the layout, and decodeReplay reads the same fields at fixed offsets; change both
    // together.
    std::string out(kMagic, sizeof kMagic);
    put16(out, kReplayFormatVersion);
    put16(out, replay.rulesVersion);
    put32(out, replay.start.generatorState);
    out += static_cast<char>(replay.start.jumpTick);
    out += static_cast<char>(replay.start.jumpActing);
    out += static_cast<char>(replay.start.animTick);
    out += static_cast<char>(replay.start.animFrame);
    put32(out, static_cast<std::uint32_t>(frames));
    put32(out, replay.record.scoreHigh);
    put32(out, replay.record.scoreLow);
    put32(out, replay.record.maxChain);
    put32(out, replay.level);
    put32(out, static_cast<std::uint32_t>(runs.size()));
    out += runs;
    // The checksum is computed before put32 appends it, so it covers the header and runs but not
    // itself.
    put32(out, crc32(out));
    return out;
}

ReplayReadResult decodeReplay(std::string_view bytes, std::uint16_t rulesVersion) {
    // 44 bytes, a header and a checksum. Past this check every fixed header offset can be read.
    const std::size_t smallest = kReplayHeaderBytes + kReplayChecksumBytes;
    if (bytes.size() < smallest) {
        return refuse(
            ReplayError::Truncated,
            "only " + number(bytes.size()) + " bytes, fewer than a replay's " + number(smallest));
    }
    if (bytes.size() > kMaxReplayBytes) {
        return refuse(
            ReplayError::Oversized,
            number(bytes.size()) + " bytes, more than any replay's " + number(kMaxReplayBytes));
    }
    if (bytes.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic)) {
        return refuse(ReplayError::BadMagic, "not a replay file");
    }
    // Comes before the other fields because their places are known only for this format version.
    if (const std::uint16_t format = get16(bytes, 4); format != kReplayFormatVersion) {
        return refuse(ReplayError::UnknownFormat, "replay format " + number(format) +
                                                      ", this reader knows " +
                                                      number(kReplayFormatVersion));
    }
    // Held in 64 bits so that a stated length near 4 GiB cannot wrap the sum below into a small,
    // plausible size.
    const std::uint64_t runBytes = get32(bytes, 36);
    const std::uint64_t expected = kReplayHeaderBytes + runBytes + kReplayChecksumBytes;
    if (bytes.size() < expected) {
        return refuse(ReplayError::Truncated,
                      "cut off: " + number(bytes.size()) + " of " + number(expected) + " bytes");
    }
    if (bytes.size() > expected) {
        return refuse(ReplayError::Oversized,
                      number(bytes.size() - expected) + " bytes after the end of the replay");
    }
    // Checked ahead of the rules version and the ranges, so a damaged file is reported as damaged
    // and not as one from other rules.
    const std::size_t body = bytes.size() - kReplayChecksumBytes;
    if (crc32(bytes.substr(0, body)) != get32(bytes, body)) {
        return refuse(ReplayError::BadChecksum, "checksum does not match: damaged or altered");
    }
    Replay replay;
    replay.rulesVersion = get16(bytes, 6);
    if (replay.rulesVersion != rulesVersion) {
        return refuse(ReplayError::OtherRules, "recorded under rules version " +
                                                   number(replay.rulesVersion) + ", these are " +
                                                   number(rulesVersion));
    }
    replay.start.generatorState = get32(bytes, 8);
    replay.start.jumpTick = byteAt(bytes, 12);
    replay.start.jumpActing = byteAt(bytes, 13);
    replay.start.animTick = byteAt(bytes, 14);
    replay.start.animFrame = byteAt(bytes, 15);
    if (replay.start.jumpTick > 2 || replay.start.jumpActing > 1 || replay.start.animTick > 5 ||
        replay.start.animFrame > 3) {
        return refuse(ReplayError::BadStart, "player counters at the start out of range");
    }
    const std::uint32_t frames = get32(bytes, 16);
    if (frames == 0 || frames > kMaxReplayFrames) {
        return refuse(ReplayError::BadFrameCount,
                      number(frames) + " frames; a replay holds 1 to " + number(kMaxReplayFrames));
    }
    replay.record.scoreHigh = get32(bytes, 20);
    replay.record.scoreLow = get32(bytes, 24);
    replay.record.maxChain = get32(bytes, 28);
    replay.level = get32(bytes, 32);
    if (replay.record.scoreLow >= kLowPartLimit || replay.level < 1 || replay.level > kTopLevel) {
        return refuse(ReplayError::BadRecord, "score or level out of range");
    }
    // The size checks above made `runBytes` exactly what lies between header and checksum, so the
    // slice holds the runs alone.
    if (std::string error = readRuns(bytes.substr(kReplayHeaderBytes, runBytes), replay.runs);
        !error.empty()) {
        return refuse(ReplayError::BadRun, error);
    }
    // Each run was well formed by itself; this catches a header whose count disagrees with their
    // sum.
    if (const std::uint64_t played = replay.frameCount(); played != frames) {
        return refuse(ReplayError::FrameCountMismatch,
                      "runs hold " + number(played) + " frames, the header says " + number(frames));
    }
    return ReplayReadResult{std::move(replay), ReplayError::None, {}};
}

std::string encodeReplayFile(const std::vector<Replay>& games) {
    // A single game gets no wrapper. Any other number takes the version 2 form, which
    // decodeReplayFile accepts only with two games, so callers must pass one or two.
    if (games.size() == 1) return encodeReplay(games.front());
    std::string out(kMagic, sizeof kMagic);
    put16(out, kReplaySetFormatVersion);
    put16(out, static_cast<std::uint16_t>(games.size()));
    for (const Replay& game : games) {
        const std::string bytes = encodeReplay(game);
        // Each game keeps its own checksum inside; the outer one also covers the count and these
        // lengths.
        put32(out, static_cast<std::uint32_t>(bytes.size()));
        out += bytes;
    }
    put32(out, crc32(out));
    return out;
}

ReplayFileReadResult decodeReplayFile(std::string_view bytes, std::uint16_t rulesVersion) {
    const auto refuseFile = [](ReplayError error, std::string reason) {
        return ReplayFileReadResult{{}, error, std::move(reason)};
    };
    // Whatever is not clearly a two-game file, including short input, wrong magic and unknown
    // versions, goes to decodeReplay, which names the reason.
    const bool isSet = bytes.size() >= kReplaySetHeaderBytes &&
                       bytes.substr(0, sizeof kMagic) == std::string_view(kMagic, sizeof kMagic) &&
                       get16(bytes, 4) == kReplaySetFormatVersion;
    if (!isSet) {
        ReplayReadResult one = decodeReplay(bytes, rulesVersion);
        if (!one.replay) return refuseFile(one.error, std::move(one.reason));
        return ReplayFileReadResult{{std::move(*one.replay)}, ReplayError::None, {}};
    }
    if (bytes.size() > kMaxReplayFileBytes) {
        return refuseFile(ReplayError::Oversized, number(bytes.size()) +
                                                      " bytes, more than any replay file's " +
                                                      number(kMaxReplayFileBytes));
    }
    if (const std::uint16_t count = get16(bytes, 6); count != kMaxKeptGames) {
        return refuseFile(ReplayError::BadRecord,
                          number(count) + " games; a replay file of two games holds two");
    }
    // `isSet` promised only 8 bytes. With at least 12, `body` cannot fall inside the header, and
    // `body - pos` below starts at zero or more.
    if (bytes.size() < kReplaySetHeaderBytes + kReplayChecksumBytes) {
        // Built from a std::string first: GCC 12 for i686 warns falsely (-Wrestrict) about the
        // literal + temporary form here.
        return refuseFile(ReplayError::Truncated,
                          std::string("cut off after ") + number(bytes.size()) + " bytes");
    }
    const std::size_t body = bytes.size() - kReplayChecksumBytes;
    if (crc32(bytes.substr(0, body)) != get32(bytes, body)) {
        return refuseFile(ReplayError::BadChecksum, "checksum does not match: damaged or altered");
    }
    ReplayFileReadResult read;
    std::size_t pos = kReplaySetHeaderBytes;
    for (std::size_t index = 0; index < kMaxKeptGames; ++index) {
        const std::string which = "game " + number(index + 1) + ": ";
        // `pos` never passes `body`, so this unsigned subtraction cannot wrap. Comparing with the
        // bytes left also avoids adding an unchecked length to `pos`.
        if (body - pos < kReplaySetLengthBytes) {
            return refuseFile(ReplayError::Truncated, which + "cut off before its length");
        }
        const std::uint64_t length = get32(bytes, pos);
        pos += kReplaySetLengthBytes;
        if (length > body - pos) {
            return refuseFile(ReplayError::Truncated, which + "cut off: " + number(body - pos) +
                                                          " of " + number(length) + " bytes");
        }
        // The slice must be a complete replay: decodeReplay refuses it if its own header and
        // checksum do not account for exactly `length` bytes.
        ReplayReadResult game =
            decodeReplay(bytes.substr(pos, static_cast<std::size_t>(length)), rulesVersion);
        if (!game.replay) return refuseFile(game.error, which + game.reason);
        read.games.push_back(std::move(*game.replay));
        pos += static_cast<std::size_t>(length);
    }
    // The outer checksum would match even with extra bytes between the second game and itself, so
    // they are looked for separately.
    if (pos != body) {
        return refuseFile(ReplayError::Oversized,
                          number(body - pos) + " bytes after the end of the second game");
    }
    return read;
}

namespace {

// substr shortens its result on input under four bytes, which then compares unequal, so no length
// check is needed.
bool hasMagic(std::string_view bytes) {
    return bytes.substr(0, sizeof kMagic) == std::string_view(kMagic, sizeof kMagic);
}

// The frames one game's header states, 0 when it is no game's header or states too many.
std::uint64_t statedGameFrames(std::string_view game) {
    if (game.size() < kReplayHeaderBytes || !hasMagic(game)) return 0;
    const std::uint64_t frames = get32(game, 16);
    return frames <= kMaxReplayFrames ? frames : 0;
}

}  // namespace

// Reads headers without a checksum, so the result is only a claim until decodeReplayFile has
// accepted the bytes. Two games stating 30,000 and 40,000 frames give 70,000.
std::uint64_t statedReplayFrames(std::string_view bytes) {
    if (bytes.size() < kReplaySetHeaderBytes || !hasMagic(bytes)) return 0;
    if (get16(bytes, 4) != kReplaySetFormatVersion) return statedGameFrames(bytes);
    std::uint64_t frames = 0;
    std::size_t at = kReplaySetHeaderBytes;
    for (std::size_t game = 0; game < kMaxKeptGames; ++game) {
        if (bytes.size() < at + kReplaySetLengthBytes) return 0;
        const std::uint64_t length = get32(bytes, at);
        at += kReplaySetLengthBytes;
        if (length > bytes.size() - at) return 0;
        const std::uint64_t stated = statedGameFrames(bytes.substr(at, length));
        // One unusable game makes the whole answer 0, so a partial sum cannot pass for the cost of
        // the file.
        if (stated == 0) return 0;
        frames += stated;
        at += static_cast<std::size_t>(length);
    }
    return frames;
}

// Both kinds of slash end a directory, on every platform. "a/score.dat" gives "a/score.rep".
std::string replayPathFor(const std::string& scoreFilePath) {
    const std::size_t slash = scoreFilePath.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = scoreFilePath.rfind('.');
    // A dot before the name belongs to a directory: "saves.d/score" becomes "saves.d/score.rep",
    // where cutting at that dot would give "saves.rep".
    if (dot == std::string::npos || dot < nameStart) return scoreFilePath + ".rep";
    return scoreFilePath.substr(0, dot) + ".rep";
}

}  // namespace scorefile
