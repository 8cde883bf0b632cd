// The page's address options, and score.dat and score.rep kept as local storage values: the
// same bytes round the trip, and a damaged value reads as no file at all; a replay comes back
// only beside the record it proves.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "page_options.h"
#include "replay_file.h"
#include "rules_version.h"
#include "score_file.h"
#include "stored_score.h"

namespace {

TEST(PageOptions, ReadsSeedStopAndScript) {
    const PageOptions all = parsePageOptions("?seed=42&stop=600&script=seed%203%0AJ+2%0A-%2010");
    EXPECT_EQ(all.seed, 42u);
    EXPECT_EQ(all.stopAfter, 600u);
    EXPECT_EQ(all.script, "seed 3\nJ 2\n- 10");

    const PageOptions none = parsePageOptions("");
    EXPECT_FALSE(none.seed || none.stopAfter || none.script);

    struct Case {
        const char* query;
        std::optional<std::uint32_t> seed;
        std::optional<std::uint64_t> stop;
    };
    const Case cases[] = {
        {"seed=4294967295", 4294967295u, std::nullopt},    // no leading '?'
        {"?seed=4294967296", std::nullopt, std::nullopt},  // beyond 32 bits
        {"?seed=-1&stop=12x", std::nullopt, std::nullopt},
        {"?seed=&stop=", std::nullopt, std::nullopt},
        {"?seed&stop=5", std::nullopt, 5u},
        {"?other=1&stop=0&seed=7", 7u, 0u},
        {"?%73eed=9", 9u, std::nullopt},  // escaped names are names too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const PageOptions options = parsePageOptions(c.query);
        EXPECT_EQ(options.seed, c.seed);
        EXPECT_EQ(options.stopAfter, c.stop);
    }
}

TEST(PageOptions, AudioProbeOnlyWhenAskedForByName) {
    const struct {
        const char* query;
        bool probe;
    } cases[] = {
        {"?probe=audio", true},
        {"?seed=3&probe=audio&stop=9", true},
        {"", false},
        {"?probe=", false},
        {"?probe=video", false},
        {"?probe", false},
    };
    for (const auto& c : cases) EXPECT_EQ(parsePageOptions(c.query).audioProbe, c.probe) << c.query;
}

TEST(PageOptions, WatchTakesAnEntryNumberOnly) {
    const struct {
        const char* query;
        std::optional<std::uint64_t> watch;
    } cases[] = {
        {"?watch=17", 17u},
        {"?watch=18446744073709551615", 18446744073709551615u},
        {"?seed=3&watch=0", 0u},
        {"", std::nullopt},
        {"?watch=", std::nullopt},
        {"?watch=-1", std::nullopt},
        {"?watch=12abc", std::nullopt},
        {"?watch=..%2F1", std::nullopt},  // never a path
        {"?watch=18446744073709551616", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parsePageOptions(c.query).watch, c.watch) << c.query;
}

// An entry number may come with the SHA-256 of its replay, exactly 64 lowercase hexadecimal
// digits; anything else after the slash is no watch at all.
TEST(PageOptions, WatchMayNameTheReplaysDigest) {
    const std::string digest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    const struct {
        std::string query;
        std::optional<std::uint64_t> watch;
        std::string digest;
    } cases[] = {
        {"?watch=17/" + digest, 17u, digest},
        {"?watch=17%2F" + digest, 17u, digest},
        {"?watch=17", 17u, ""},
        {"?watch=17/", std::nullopt, ""},
        {"?watch=17/" + digest.substr(1), std::nullopt, ""},
        {"?watch=17/" + digest + "0", std::nullopt, ""},
        {"?watch=17/" + digest.substr(1) + "A", std::nullopt, ""},
        {"?watch=17/" + digest.substr(2) + "/.", std::nullopt, ""},
        {"?watch=x/" + digest, std::nullopt, ""},
        {"?watch=/" + digest, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const PageOptions options = parsePageOptions(c.query);
        EXPECT_EQ(options.watch, c.watch) << c.query;
        EXPECT_EQ(options.watchDigest, c.digest) << c.query;
    }
}

TEST(PageOptions, PercentDecodingKeepsMalformedEscapes) {
    EXPECT_EQ(percentDecode("a%20b+c"), "a b c");
    EXPECT_EQ(percentDecode("%4a%4A"), "JJ");
    EXPECT_EQ(percentDecode("100%"), "100%");
    EXPECT_EQ(percentDecode("%2"), "%2");
    EXPECT_EQ(percentDecode("%zz%"), "%zz%");
    EXPECT_EQ(percentDecode("%00x"), std::string("\0x", 2));
}

class StoredScore : public testing::Test {
protected:
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("stored-score-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ".dat");

    void TearDown() override { std::filesystem::remove(path); }

    // What the game reads from a stored value: the page writes the file only when the value
    // decodes.
    ScoreRecord gameReads(const std::u16string& stored, ScoreRecord before) {
        std::filesystem::remove(path);
        if (const auto bytes = decodeStoredScore(stored))
            std::ofstream(path, std::ios::binary) << *bytes;
        scorefile::readIntoRecord(path.string(), before);
        return before;
    }
};

TEST_F(StoredScore, TheFileBytesRoundTheTripExactly) {
    const ScoreRecord records[] = {
        {}, {123456789u, 0u, 17u}, {999999999u, 4294967295u, 4294967295u}};
    for (const ScoreRecord& record : records) {
        const std::string bytes = scorefile::formatScoreFile(record);
        const std::u16string stored = encodeStoredScore(bytes);
        EXPECT_EQ(stored.size(), bytes.size());
        EXPECT_EQ(decodeStoredScore(stored), bytes);
        EXPECT_EQ(gameReads(stored, ScoreRecord{}), record);
    }
    // Every byte value survives, not only the digits and line ends of a score file.
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
    EXPECT_EQ(decodeStoredScore(encodeStoredScore(allBytes)), allBytes);
}

TEST_F(StoredScore, ADamagedValueReadsAsAMissingFile) {
    const ScoreRecord held{5u, 6u, 7u};  // what the game held before reading
    const std::string good = scorefile::formatScoreFile({1u, 2u, 3u});
    std::u16string wide = encodeStoredScore(good);
    wide[0] = u'\u3042';  // a character no byte can be
    std::u16string tooLong(kMaxStoredScoreLength + 1, u'0');

    EXPECT_EQ(decodeStoredScore(wide), std::nullopt);
    EXPECT_EQ(decodeStoredScore(tooLong), std::nullopt);
    EXPECT_TRUE(decodeStoredScore(std::u16string(kMaxStoredScoreLength, u'0')).has_value());

    // As with no file: nothing read, and the check of what was held fails to zero.
    EXPECT_EQ(gameReads(wide, held), ScoreRecord{});
    EXPECT_EQ(gameReads(tooLong, held), ScoreRecord{});
    // A value of bytes whose check does not match is the game's own rule's business.
    std::u16string altered = encodeStoredScore(good);
    altered[0] = u'9';
    EXPECT_EQ(gameReads(altered, held), ScoreRecord{});
}

// A replay of a game that ended with `record` (the format's rules only; no game is played).
scorefile::Replay replayOf(const ScoreRecord& record, std::uint16_t rules = kRulesVersion) {
    scorefile::Replay replay;
    replay.rulesVersion = rules;
    replay.record = record;
    replay.level = 3;
    for (int i = 0; i < 50; ++i) replay.addFrame(static_cast<std::uint8_t>((i / 7) % 8));
    return replay;
}

std::string replayBytes(const ScoreRecord& record, std::uint16_t rules = kRulesVersion) {
    return scorefile::encodeReplay(replayOf(record, rules));
}

TEST(StoredReplay, ComesBackBesideTheRecordWhoseScoreOrChainItHolds) {
    const ScoreRecord best{1200u, 0u, 9u};
    const std::string scoreDat = scorefile::formatScoreFile(best);
    const std::string replay = replayBytes({1200u, 0u, 9u});
    EXPECT_EQ(decodeStoredReplay(encodeStoredScore(replay), scoreDat), replay);
    // The record's chain may come from another game that is not kept.
    const std::string shorterChain = replayBytes({1200u, 0u, 4u});
    EXPECT_EQ(decodeStoredReplay(encodeStoredScore(shorterChain), scoreDat), shorterChain);
    const ScoreRecord high{7u, 2u, 30u};
    const std::string highReplay = replayBytes(high);
    EXPECT_EQ(decodeStoredReplay(encodeStoredScore(highReplay), scorefile::formatScoreFile(high)),
              highReplay);
    // The game of the chain alone, or beside the game of the score.
    const std::string chainOnly = replayBytes({900u, 0u, 9u});
    EXPECT_EQ(decodeStoredReplay(encodeStoredScore(chainOnly), scoreDat), chainOnly);
    const std::string both =
        scorefile::encodeReplayFile({replayOf({1200u, 0u, 4u}), replayOf({900u, 0u, 9u})});
    EXPECT_EQ(decodeStoredReplay(encodeStoredScore(both), scoreDat), both);
}

TEST(StoredReplay, AnythingButTheWholeReplayOfTheStoredRecordIsAbsent) {
    const ScoreRecord best{1200u, 0u, 9u};
    const std::string scoreDat = scorefile::formatScoreFile(best);
    const std::string replay = replayBytes(best);
    std::u16string wide = encodeStoredScore(replay);
    wide[20] = u'\u3042';
    std::u16string flipped = encodeStoredScore(replay);
    flipped[45] ^= 1;
    std::string badCheck = scoreDat;
    badCheck[0] = '9';

    const struct {
        const char* name;
        std::u16string stored;
        std::string scoreDat;
    } cases[] = {
        {"a character beyond a byte", wide, scoreDat},
        {"a changed byte", flipped, scoreDat},
        {"cut short", encodeStoredScore(replay.substr(0, replay.size() - 1)), scoreDat},
        {"empty", u"", scoreDat},
        {"longer than any replay", std::u16string(scorefile::kMaxReplayBytes + 1, u'G'), scoreDat},
        {"other rules", encodeStoredScore(replayBytes(best, kRulesVersion + 1)), scoreDat},
        {"an older record's replay", encodeStoredScore(replayBytes({1100u, 0u, 8u})), scoreDat},
        {"two games, one beyond the record",
         encodeStoredScore(
             scorefile::encodeReplayFile({replayOf(best), replayOf({1100u, 0u, 10u})})),
         scoreDat},
        {"a higher score than the record", encodeStoredScore(replayBytes({1200u, 1u, 9u})),
         scoreDat},
        {"no record", encodeStoredScore(replay), ""},
        {"a record whose check fails", encodeStoredScore(replay), badCheck},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeStoredReplay(c.stored, c.scoreDat), std::nullopt);
    }
}

}  // namespace
