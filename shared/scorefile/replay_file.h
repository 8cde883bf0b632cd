// The replay of one game, as a file of our own: where the rules stood when play started, the
// buttons the rules were told in every play frame (in runs), and the record the game ended
// with. The same seed and buttons make the rules play the same game anywhere, so a replay
// proves its record to whoever re-plays it under the same rules version.
//
// Byte layout, all numbers little-endian:
//   offset size
//    0      4   magic "GRPL"
//    4      2   format version (kReplayFormatVersion)
//    6      2   rules version the game was played under
//    8      4   generator state at the start of play (before the world is populated)
//   12      1   player's jump countdown carried into the game, 0 to 2
//   13      1   1 when the player's jump was already acting (no jump sound on a held jump)
//   14      1   player's animation tick, 0 to 5
//   15      1   player's animation row, 0 to 3
//   16      4   play frames, 1 to kMaxReplayFrames (the start-of-play step is not counted)
//   20      4   final score, high part
//   24      4   final score, low part, below 1,000,000,000
//   28      4   longest chain
//   32      4   final level, 1 to 99
//   36      4   byte length of the runs that follow
//   40      ... runs, then
//   end-4   4   CRC-32 (the zlib one) of every byte before it
// A run is the buttons held for one or more consecutive frames: a first byte with the buttons
// in bits 0 to 2 (left, right, jump), the low four bits of (frames - 1) in bits 3 to 6 and in
// bit 7 whether more bytes follow; then the rest of (frames - 1) seven bits a byte, lowest
// first, bit 7 set on all but the last. Runs of up to 16 frames take one byte. Two runs in a
// row never hold the same buttons and no length is written longer than it needs, so a game has
// exactly one replay file.
//
// score.rep keeps the games that prove a best record. One game is kept as the replay above
// (format version 1). When the best score and the longest chain come from two games, both
// are kept in one file of format version 2:
//    0      4   magic "GRPL"
//    4      2   format version (kReplaySetFormatVersion)
//    6      2   number of games, always 2: the game of the best score first
//    8      ... each game: 4 bytes its length, then the game as a version 1 replay
//   end-4   4   CRC-32 of every byte before it
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "score_record.h"

namespace scorefile {

inline constexpr const char* kReplayFileName = "score.rep";
inline constexpr std::uint16_t kReplayFormatVersion = 1;
// A game to the top level takes about 40,000 play frames; ten times that is over an hour and
// fifty minutes of play.
inline constexpr std::uint32_t kMaxReplayFrames = 400000;
inline constexpr std::size_t kReplayHeaderBytes = 40;
inline constexpr std::size_t kReplayChecksumBytes = 4;
// The largest file a valid replay can be: every frame a run of its own, one byte each.
inline constexpr std::size_t kMaxReplayBytes =
    kReplayHeaderBytes + kMaxReplayFrames + kReplayChecksumBytes;
// score.rep holding two games.
inline constexpr std::uint16_t kReplaySetFormatVersion = 2;
inline constexpr std::size_t kMaxKeptGames = 2;
inline constexpr std::size_t kReplaySetHeaderBytes = 8;
inline constexpr std::size_t kReplaySetLengthBytes = 4;
// The largest score.rep: two games of the largest size.
inline constexpr std::size_t kMaxReplayFileBytes =
    kReplaySetHeaderBytes + kMaxKeptGames * (kReplaySetLengthBytes + kMaxReplayBytes) +
    kReplayChecksumBytes;

// Bits of a run's buttons: the game's logical buttons 0 (left), 1 (right) and 4 (jump).
namespace replay_buttons {
inline constexpr std::uint8_t kLeft = 1u << 0;
inline constexpr std::uint8_t kRight = 1u << 1;
inline constexpr std::uint8_t kJump = 1u << 2;
inline constexpr std::uint8_t kAll = kLeft | kRight | kJump;
}  // namespace replay_buttons

// What the rules held at the start of play that a new game does not reset.
struct ReplayStart {
    std::uint32_t generatorState = 0;
    std::uint8_t jumpTick = 2;
    std::uint8_t jumpActing = 0;
    std::uint8_t animTick = 0;
    std::uint8_t animFrame = 0;

    friend bool operator==(const ReplayStart&, const ReplayStart&) = default;
};

struct ButtonRun {
    std::uint8_t buttons = 0;  // replay_buttons bits
    std::uint32_t frames = 0;

    friend bool operator==(const ButtonRun&, const ButtonRun&) = default;
};

struct Replay {
    std::uint16_t rulesVersion = 0;
    ReplayStart start;
    ScoreRecord record;  // the finished game's score and longest chain
    std::uint32_t level = 0;
    std::vector<ButtonRun> runs;

    std::uint64_t frameCount() const;
    // Adds one frame of `buttons`, lengthening the last run when it holds the same.
    void addFrame(std::uint8_t buttons);

    friend bool operator==(const Replay&, const Replay&) = default;
};

enum class ReplayError {
    None,
    Truncated,  // fewer bytes than the header and runs it announces
    Oversized,  // more bytes than any replay or than its header announces
    BadMagic,
    UnknownFormat,  // a format version this reader does not know
    BadChecksum,
    OtherRules,          // played under another rules version
    BadStart,            // carried counters out of their ranges
    BadFrameCount,       // no frames, or more than kMaxReplayFrames
    BadRecord,           // low part or level out of range
    BadRun,              // a run not written the one way runs are written
    FrameCountMismatch,  // the runs do not add up to the frame count
};

struct ReplayReadResult {
    std::optional<Replay> replay;
    ReplayError error = ReplayError::None;
    std::string reason;  // why it was refused, for people; empty when read
};

// The file's bytes. Runs of no frames are left out and neighbours with the same buttons
// joined, so any list of runs gives the one canonical file.
std::string encodeReplay(const Replay& replay);

// Reads a replay, refusing anything that is not a whole, intact replay of our format recorded
// under `rulesVersion`.
ReplayReadResult decodeReplay(std::string_view bytes, std::uint16_t rulesVersion);

// The games of score.rep, one or two, as read by decodeReplayFile.
struct ReplayFileReadResult {
    std::vector<Replay> games;  // empty when refused
    ReplayError error = ReplayError::None;
    std::string reason;  // why it was refused, for people; empty when read
};

// score.rep's bytes for the games that prove a record: one game is written as a version 1
// replay, two as a version 2 file in the order given. Only one or two games are written.
std::string encodeReplayFile(const std::vector<Replay>& games);

// Reads score.rep as it is kept: a version 1 replay (one game) or a version 2 file (two
// games), each game checked as decodeReplay checks one. A refusal of one of two games says
// which ("game 2: ...").
ReplayFileReadResult decodeReplayFile(std::string_view bytes, std::uint16_t rulesVersion);

// The play frames a replay file's header states (both games' of a two-game file): what its
// re-play will cost, read without decoding it. 0 for anything that is not a replay's header,
// a two-game file whose games cannot be found, or a game that states more frames than a replay
// may hold: the decoder refuses those before any re-play.
std::uint64_t statedReplayFrames(std::string_view bytes);

// CRC-32 as zlib computes it (reflected polynomial 0xEDB88320).
std::uint32_t crc32(std::string_view bytes);

// "score.rep" beside the given score.dat: its extension replaced, or appended when it has none.
std::string replayPathFor(const std::string& scoreFilePath);

}  // namespace scorefile
