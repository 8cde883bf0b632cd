// The replay file: what is written reads back the same, runs are written one way only, and
// every kind of damaged, cut, padded or foreign file is refused with its own reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "replay_file.h"

namespace {

using scorefile::ButtonRun;
using scorefile::decodeReplay;
using scorefile::encodeReplay;
using scorefile::Replay;
using scorefile::ReplayError;
namespace rb = scorefile::replay_buttons;

constexpr std::uint16_t kRules = 7;

// Several fields sit at the highest value the decoder accepts: tick 5, row 3 and level 99, each
// refused when one higher. The runs add up to 70339 frames and include 16 and 17, the two sides of
// the first length boundary.
Replay sampleReplay() {
    Replay r;
    r.rulesVersion = kRules;
    r.start = {0xDEADBEEFu, 1, 1, 5, 3};
    r.record.scoreHigh = 12;
    r.record.scoreLow = 345678901;
    r.record.maxChain = 250;
    r.level = 99;
    r.runs = {{0, 5},     {rb::kJump, 16}, {rb::kLeft | rb::kJump, 17}, {rb::kRight, 300},
              {0, 70000}, {rb::kAll, 1}};
    return r;
}

// Reads the lowest byte first in the file, so it walks down from the fourth byte. The cast to an
// unsigned byte matters: a plain char of 0x80 or more could be negative and would fill the upper
// bits with ones.
std::uint32_t read32(const std::string& bytes, std::size_t offset) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(bytes[offset + static_cast<std::size_t>(i)]);
    return v;
}

void write32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Puts a correct checksum on bytes that were changed on purpose.
std::string resealed(std::string bytes) {
    // The checksum covers everything before itself and sits at the very end. The string is taken
    // by value, so the caller's bytes stay as they were.
    const std::size_t body = bytes.size() - scorefile::kReplayChecksumBytes;
    write32(bytes, body, scorefile::crc32(std::string_view(bytes).substr(0, body)));
    return bytes;
}

// A replay whose runs area is `runs` as given, with header fields made to fit it.
std::string withRawRuns(const std::string& runs, std::uint32_t frames) {
    // One idle frame takes a single byte of runs, so erasing one byte after the header empties the
    // runs area for the raw bytes. The frame count at offset 16 and the runs length at offset 36
    // are then set to fit, and sealing comes last so that the decoder gets past the checksum to
    // the runs.
    Replay r = sampleReplay();
    r.runs = {{0, 1}};
    std::string bytes = encodeReplay(r);
    bytes.erase(scorefile::kReplayHeaderBytes, 1);
    bytes.insert(scorefile::kReplayHeaderBytes, runs);
    write32(bytes, 16, frames);
    write32(bytes, 36, static_cast<std::uint32_t>(runs.size()));
    return resealed(bytes);
}

TEST(ReplayFile, ReadsBackWhatWasWritten) {
    const Replay replay = sampleReplay();
    const std::string bytes = encodeReplay(replay);
    const auto read = decodeReplay(bytes, kRules);
    ASSERT_TRUE(read.replay) << read.reason;
    EXPECT_EQ(*read.replay, replay);
    EXPECT_EQ(read.error, ReplayError::None);
    EXPECT_EQ(read32(bytes, 16), replay.frameCount());
    EXPECT_EQ(bytes.substr(0, 4), "GRPL");
}

// The first byte of a run has room for four bits of the length minus one, and each further byte
// for seven. So 16 frames store 15 and fit in one byte, 17 store 16 and need two, and the next
// limits are 2 to the 11th, 2048, and 2 to the 18th, 262144.
TEST(ReplayFile, RunLengthsAtTheirByteBoundaries) {
    // frames, bytes the run takes
    const std::pair<std::uint32_t, std::size_t> cases[] = {
        {1, 1},    {16, 1},     {17, 2},     {2048, 2},
        {2049, 3}, {262144, 3}, {262145, 4}, {scorefile::kMaxReplayFrames, 4},
    };
    for (const auto& [frames, size] : cases) {
        SCOPED_TRACE(frames);
        Replay r = sampleReplay();
        r.runs = {{rb::kRight | rb::kJump, frames}};
        const std::string bytes = encodeReplay(r);
        EXPECT_EQ(bytes.size(),
                  scorefile::kReplayHeaderBytes + size + scorefile::kReplayChecksumBytes);
        const auto read = decodeReplay(bytes, kRules);
        ASSERT_TRUE(read.replay) << read.reason;
        EXPECT_EQ(read.replay->runs, r.runs);
    }
}

TEST(ReplayFile, EqualNeighboursAndEmptyRunsAreWrittenAsOneFile) {
    Replay split = sampleReplay();
    // The empty runs vanish before neighbours are compared, so they do not keep the two left runs
    // apart: 3 + 4 = 7, then 2 + 1 = 3 for jump. One sequence of buttons thus has one encoding,
    // and files can be compared byte by byte.
    split.runs = {{rb::kLeft, 3}, {rb::kLeft, 0}, {0, 0},
                  {rb::kLeft, 4}, {rb::kJump, 2}, {rb::kJump, 1}};
    Replay joined = split;
    joined.runs = {{rb::kLeft, 7}, {rb::kJump, 3}};
    EXPECT_EQ(encodeReplay(split), encodeReplay(joined));

    Replay frames = sampleReplay();
    frames.runs.clear();
    for (std::uint8_t b : {rb::kLeft, rb::kLeft, rb::kLeft, rb::kJump, rb::kJump, rb::kLeft})
        frames.addFrame(b);
    // Adding frames singly joins equal neighbours at once, but the last left frame starts a new
    // run because jump lies between.
    EXPECT_EQ(frames.runs,
              (std::vector<ButtonRun>{{rb::kLeft, 3}, {rb::kJump, 2}, {rb::kLeft, 1}}));
}

TEST(ReplayFile, RefusesDamagedForeignAndMisfittingFiles) {
    const std::string good = encodeReplay(sampleReplay());
    // With resealing, the changed field itself has to be refused, as the checksum is right again.
    // Without it, the checksum has to catch the change.
    const auto changed = [&good](std::size_t offset, std::uint32_t value, bool reseal) {
        std::string bytes = good;
        write32(bytes, offset, value);
        return reseal ? resealed(bytes) : bytes;
    };
    const auto withByte = [&good](std::size_t offset, std::uint8_t value) {
        std::string bytes = good;
        bytes[offset] = static_cast<char>(value);
        return resealed(bytes);
    };
    struct Case {
        const char* name;
        std::string bytes;
        ReplayError error;
    };
    // The expected errors also fix the order of the checks. A file full of G is Oversized before
    // anything in it is examined, and the wrong magic is named although its checksum no longer
    // fits. A frame count outside the allowed range is BadFrameCount, while one that is in range
    // but differs from the sum of the runs is FrameCountMismatch.
    const Case cases[] = {
        {"empty", "", ReplayError::Truncated},
        {"header only", good.substr(0, scorefile::kReplayHeaderBytes), ReplayError::Truncated},
        {"last byte cut", good.substr(0, good.size() - 1), ReplayError::Truncated},
        {"a byte after the checksum", good + '\0', ReplayError::Oversized},
        {"larger than any replay", std::string(scorefile::kMaxReplayBytes + 1, 'G'),
         ReplayError::Oversized},
        {"magic", "XRPL" + good.substr(4), ReplayError::BadMagic},
        {"format version", withByte(4, 2), ReplayError::UnknownFormat},
        {"checksum", changed(good.size() - 4, read32(good, good.size() - 4) ^ 1, false),
         ReplayError::BadChecksum},
        {"score changed, checksum not", changed(24, 999999999, false), ReplayError::BadChecksum},
        {"rules version", withByte(6, kRules + 1), ReplayError::OtherRules},
        {"jump countdown 3", withByte(12, 3), ReplayError::BadStart},
        {"jump acting 2", withByte(13, 2), ReplayError::BadStart},
        {"animation tick 6", withByte(14, 6), ReplayError::BadStart},
        {"animation row 4", withByte(15, 4), ReplayError::BadStart},
        {"no frames", changed(16, 0, true), ReplayError::BadFrameCount},
        {"too many frames", changed(16, scorefile::kMaxReplayFrames + 1, true),
         ReplayError::BadFrameCount},
        {"low part too large", changed(24, 1000000000u, true), ReplayError::BadRecord},
        {"level 0", changed(32, 0, true), ReplayError::BadRecord},
        {"level 100", changed(32, 100, true), ReplayError::BadRecord},
        {"frame count one more", changed(16, read32(good, 16) + 1, true),
         ReplayError::FrameCountMismatch},
        {"frame count one less", changed(16, read32(good, 16) - 1, true),
         ReplayError::FrameCountMismatch},
        {"run length byte that is not needed", withRawRuns("\x80\x00", 1), ReplayError::BadRun},
        {"run cut off", withRawRuns("\x80", 1), ReplayError::BadRun},
        {"run of five bytes", withRawRuns("\x80\x80\x80\x80\x01", 1), ReplayError::BadRun},
        {"run longer than any game", withRawRuns("\xF8\xFF\xFF\x01", scorefile::kMaxReplayFrames),
         ReplayError::BadRun},
        {"two runs of the same buttons", withRawRuns("\x01\x01", 2), ReplayError::BadRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = decodeReplay(c.bytes, kRules);
        EXPECT_FALSE(read.replay);
        EXPECT_EQ(read.error, c.error) << read.reason;
        EXPECT_FALSE(read.reason.empty());
    }
    // The raw runs helper itself makes files that read.
    EXPECT_TRUE(decodeReplay(withRawRuns("\x01\x02", 2), kRules).replay);
    // The longest run of three bytes: 15 + 127 * 16 + 127 * 2048 = 262143, plus one gives 262144
    // frames, which is 1 << 18. This shows that the refusals above are due to the raw bytes and
    // not to the helper.
    EXPECT_TRUE(decodeReplay(withRawRuns("\xF8\xFF\x7F", 1u << 18), kRules).replay);
}

TEST(ReplayFile, ChecksumIsZlibsCrc32) {
    EXPECT_EQ(scorefile::crc32(""), 0u);
    // The usual check value of CRC-32 for these nine digits; another polynomial, bit order or
    // final inversion would give a different number.
    EXPECT_EQ(scorefile::crc32("123456789"), 0xCBF43926u);
}

TEST(ReplayFile, LivesBesideTheScoreFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"score.dat", "score.rep"},
        {"/tmp/a.b/score.dat", "/tmp/a.b/score.rep"},
        {"C:\\games\\score.dat", "C:\\games\\score.rep"},
        {"dir.d/score", "dir.d/score.rep"},
    };
    // Only an ending in the last part of the path is replaced. The dot in dir.d belongs to a
    // directory, so a name without an ending just gets .rep added. Both kinds of slash separate
    // the parts.
    for (const auto& [score, replay] : cases) EXPECT_EQ(scorefile::replayPathFor(score), replay);
}

// score.rep as kept: one game stays a version 1 replay, two games a version 2 file.

Replay secondReplay() {
    // Lower score but longer chain than the first sample, 400 against 250, as in a real pair where
    // each game holds one half of the record. The rules version stays the same, so both decode
    // together.
    Replay r = sampleReplay();
    r.start.generatorState = 12345u;
    r.record.scoreHigh = 0;
    r.record.scoreLow = 900;
    r.record.maxChain = 400;
    r.level = 7;
    r.runs = {{rb::kRight, 40}, {0, 2}};
    return r;
}

std::string twoGames() { return scorefile::encodeReplayFile({sampleReplay(), secondReplay()}); }

TEST(ReplayFile, OneOrTwoGamesReadBackInTheirOrder) {
    const std::string one = scorefile::encodeReplayFile({sampleReplay()});
    EXPECT_EQ(one, encodeReplay(sampleReplay()));  // what every reader of one game knows
    const auto readOne = scorefile::decodeReplayFile(one, kRules);
    ASSERT_EQ(readOne.games.size(), 1u) << readOne.reason;
    EXPECT_EQ(readOne.games[0], sampleReplay());

    const std::string two = twoGames();
    // The low byte comes first, so G, 0x47, and R, 0x52, read as 0x5247.
    EXPECT_EQ(read32(two, 0) & 0xFFFFu, 0x5247u);  // "GR"
    EXPECT_EQ(static_cast<std::uint8_t>(two[4]), scorefile::kReplaySetFormatVersion);
    EXPECT_EQ(static_cast<std::uint8_t>(two[6]), 2u);
    const auto readTwo = scorefile::decodeReplayFile(two, kRules);
    ASSERT_EQ(readTwo.games.size(), 2u) << readTwo.reason;
    EXPECT_EQ(readTwo.games[0], sampleReplay());
    EXPECT_EQ(readTwo.games[1], secondReplay());
    // A reader of single games refuses the new format by its version, not as damage.
    EXPECT_EQ(decodeReplay(two, kRules).error, ReplayError::UnknownFormat);
}

TEST(ReplayFile, ADamagedFileOfTwoGamesIsRefusedSayingWhere) {
    const std::string good = twoGames();
    // After the set header each game follows its own four-byte length, and one checksum closes the
    // file. `secondAt` is the place of the second length, so the second game itself begins
    // kReplaySetLengthBytes later.
    const std::size_t firstLength = read32(good, scorefile::kReplaySetHeaderBytes);
    const std::size_t secondAt =
        scorefile::kReplaySetHeaderBytes + scorefile::kReplaySetLengthBytes + firstLength;
    std::string oneGame = good;
    oneGame[6] = 1;
    std::string threeGames = good;
    threeGames[6] = 3;
    std::string secondFlipped = good;
    // Each game carries its own checksum inside the outer one. With the outer one made right
    // again, the inner one still finds this flipped bit, and the reason can name game 2.
    secondFlipped[secondAt + scorefile::kReplaySetLengthBytes + 20] ^= 1;  // its score
    std::string firstTooLong = good;
    write32(firstTooLong, scorefile::kReplaySetHeaderBytes,
            static_cast<std::uint32_t>(good.size()));
    std::string padded = good;
    // The length is given because a zero byte would otherwise end the text at once. The byte goes
    // before the outer checksum, so after resealing it is left over behind the second game.
    padded.insert(padded.size() - scorefile::kReplayChecksumBytes, "\0", 1);
    const Replay otherRules = [] {
        Replay r = secondReplay();
        r.rulesVersion = kRules + 1;
        return r;
    }();

    // A cut file is BadChecksum here, not Truncated as for a single game: its last four bytes are
    // taken as the checksum and do not match the rest.
    const struct {
        const char* name;
        std::string bytes;
        ReplayError error;
        const char* reasonStart;  // "" when any reason will do
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 1), ReplayError::BadChecksum, ""},
        {"a changed byte", resealed(secondFlipped), ReplayError::BadChecksum, "game 2: "},
        {"a changed byte, unsealed", secondFlipped, ReplayError::BadChecksum, "checksum"},
        {"one game in the new format", resealed(oneGame), ReplayError::BadRecord, "1 games"},
        {"three games", resealed(threeGames), ReplayError::BadRecord, "3 games"},
        {"a length beyond the file", resealed(firstTooLong), ReplayError::Truncated, "game 1: "},
        {"a byte after the second game", resealed(padded), ReplayError::Oversized, "1 bytes"},
        {"the second game under other rules",
         scorefile::encodeReplayFile({sampleReplay(), otherRules}), ReplayError::OtherRules,
         "game 2: "},
        {"larger than any two games",
         std::string(good.substr(0, 8)) + std::string(scorefile::kMaxReplayFileBytes, '\0'),
         ReplayError::Oversized, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = scorefile::decodeReplayFile(c.bytes, kRules);
        // One bad game refuses the whole file, even when the first game is sound.
        EXPECT_TRUE(read.games.empty());
        EXPECT_EQ(read.error, c.error) << read.reason;
        // A search allowed to match only at position 0, so it tests how the reason begins; an
        // empty start matches whatever is there.
        EXPECT_EQ(read.reason.rfind(c.reasonStart, 0), 0u) << read.reason;
    }
}

// The re-play cost read from a header alone, which the ranking charges before re-playing.
TEST(StatedReplayFrames, IsTheHeadersFrameCount) {
    std::string header = "GRPL" + std::string(36, '\0');
    header[16] = '\x40';
    header[17] = '\x0d';
    header[18] = '\x03';  // 200,000
    EXPECT_EQ(scorefile::statedReplayFrames(header), 200'000u);
    // Nineteen bytes end just before the last byte of the frame count, so there is no whole number
    // to read and the answer is 0.
    EXPECT_EQ(scorefile::statedReplayFrames(header.substr(0, 19)), 0u);
    EXPECT_EQ(scorefile::statedReplayFrames("XRPL" + header.substr(4)), 0u);
    header[19] = '\x78';  // past the most frames a replay may hold
    EXPECT_EQ(scorefile::statedReplayFrames(header), 0u);
}

// A score.rep of two games costs the frames of both; a two-game file whose games cannot be
// found states none, as the decoder refuses it before any re-play.
TEST(StatedReplayFrames, OfATwoGameFileAreBothGames) {
    // Only the lowest byte of the count is set, enough for small numbers. The header is 40 bytes
    // long, so its length also fits in the first byte of the field made below.
    auto game = [](char frames) {
        std::string header = "GRPL" + std::string(36, '\0');
        header[4] = '\x01';
        header[16] = frames;
        return header;
    };
    auto length = [](const std::string& bytes) {
        return std::string{static_cast<char>(bytes.size()), '\0', '\0', '\0'};
    };
    const std::string first = game('\x64'), second = game('\x0a');  // 100 and 10 frames
    const std::string both = std::string("GRPL\x02\0\x02\0", 8) + length(first) + first +
                             length(second) + second + std::string(4, '\0');
    EXPECT_EQ(scorefile::statedReplayFrames(both), 110u);
    // Cuts the file two bytes into the second length. The first game could still be read, but the
    // answer is 0 and not 100, since a partial sum would understate the cost.
    EXPECT_EQ(scorefile::statedReplayFrames(both.substr(0, 8 + 4 + first.size() + 2)), 0u);
    std::string overlong = both;
    overlong[8] = '\x7f';  // the first game's length runs past the file
    EXPECT_EQ(scorefile::statedReplayFrames(overlong), 0u);
}

}  // namespace
