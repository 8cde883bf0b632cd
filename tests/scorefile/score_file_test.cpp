#include "score_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "score_records.h"
#include "temp_dir.h"

namespace {

using scorefile::checkValue;

std::string fileFor(const ScoreRecord& r) {
    return std::to_string(r.scoreHigh) + "\r\n" + std::to_string(r.scoreLow) + "\r\n" +
           std::to_string(r.maxChain) + "\r\n" + std::to_string(checkValue(r));
}

struct CheckCase {
    std::uint32_t high, low, chain;
    std::uint32_t check;  // worked out by hand from the weighted sum, not by this code
};

TEST(ScoreCheckValue, WrapsIn32BitsAndStaysBelowTheModulus) {
    // Every score.dat ever written carries these values: they must never change.
    const CheckCase cases[] = {
        {0, 0, 0, 374761393u},       // the addend alone
        {0, 1234, 12, 1566829079u},  // the sum passes 2^32 and wraps
        {1, 2345, 7, 1577087948u},
        {4294967295u, 4294967295u, 4294967295u, 1915954057u},  // wrapped, then above 2^31 - 1
        {123456, 999999999, 65535, 393876858u},                // wrapped, then above 2^31 - 1
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.check);
        const ScoreRecord r = makeScoreRecord(c.high, c.low, c.chain);
        EXPECT_EQ(checkValue(r), c.check);
        EXPECT_LT(checkValue(r), scorefile::kCheckModulus);
    }
    // Every number weighs in: changing any one of them changes the check.
    const ScoreRecord base = makeScoreRecord(3, 500, 9);
    EXPECT_NE(checkValue(base), checkValue(makeScoreRecord(4, 500, 9)));
    EXPECT_NE(checkValue(base), checkValue(makeScoreRecord(3, 501, 9)));
    EXPECT_NE(checkValue(base), checkValue(makeScoreRecord(3, 500, 10)));
}

TEST(ScoreFileFormat, IsFourDecimalNumbersWithCrLfAndNoFinalLineEnd) {
    const std::string bytes = scorefile::formatScoreFile(makeScoreRecord(0, 1234, 12));
    EXPECT_EQ(bytes, "0\r\n1234\r\n12\r\n1566829079");
    EXPECT_EQ(scorefile::formatScoreFile(makeScoreRecord(4294967295u, 0, 1)).substr(0, 15),
              "4294967295\r\n0\r\n");
}

struct ParseCase {
    const char* bytes;
    int count;
    std::uint32_t values[4];
};

TEST(ScoreFileParse, ReadsUpToFourNumbersAndStopsAtTheFirstUnreadable) {
    const ParseCase cases[] = {
        {"1\r\n2\r\n3\r\n4", 4, {1, 2, 3, 4}},
        {"1\n2\n3\n4\n", 4, {1, 2, 3, 4}},              // LF only, line end after the last
        {"  1 \t2\r\n\r\n3   4 5 6", 4, {1, 2, 3, 4}},  // any white space; extra numbers ignored
        {"1\r\n2\r\n3", 3, {1, 2, 3, 0}},
        {"", 0, {0, 0, 0, 0}},
        {"\r\n\r\n", 0, {0, 0, 0, 0}},
        {"12x\r\n5", 1, {12, 0, 0, 0}},  // stops at a byte that is not a digit
        {"-1\r\n2", 0, {0, 0, 0, 0}},    // no signs
        {"4294967295\n1", 2, {4294967295u, 1, 0, 0}},
        {"4294967296\n1", 0, {0, 0, 0, 0}},  // beyond 32 bits is not a number
        {"7\n99999999999999999999999999\n", 1, {7, 0, 0, 0}},
        {"00012\n0", 2, {12, 0, 0, 0}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        const scorefile::ScoreNumbers numbers = scorefile::parseScoreNumbers(c.bytes);
        ASSERT_EQ(numbers.count, c.count);
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(numbers.values[i], c.values[i]);
    }
}

class ScoreFileOnDisk : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("score.dat");
};

TEST_F(ScoreFileOnDisk, WrittenRecordReadsBackAndPassesTheCheck) {
    const ScoreRecord written = makeScoreRecord(2, 345678901, 42);
    ASSERT_TRUE(scorefile::writeScoreFile(path, written));
    EXPECT_EQ(dir.read("score.dat"), scorefile::formatScoreFile(written));

    ScoreRecord game;
    scorefile::readIntoRecord(path, game);
    EXPECT_EQ(game, written);

    scorefile::VerifiedScore verified;
    ASSERT_TRUE(scorefile::readVerified(path, verified));
    EXPECT_EQ(verified.record, written);
    EXPECT_EQ(verified.check, checkValue(written));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(ScoreFileOnDisk, DamagedOrMissingFileReadsAsZeros) {
    const ScoreRecord good = makeScoreRecord(1, 2, 3);
    const std::string goodFile = fileFor(good);
    const std::string cases[] = {
        "1\r\n2\r\n3",                                             // three numbers, no check
        "1\r\n2\r\n4\r\n" + std::to_string(checkValue(good)),      // a record digit altered
        "1\r\n2\r\n3\r\n" + std::to_string(checkValue(good) + 1),  // the check altered
        "garbage",
        "",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        dir.write("score.dat", bytes);
        ScoreRecord game = makeScoreRecord(7, 8, 9);
        scorefile::readIntoRecord(path, game);
        EXPECT_EQ(game, ScoreRecord{});
        scorefile::VerifiedScore verified;
        EXPECT_FALSE(scorefile::readVerified(path, verified));
    }

    std::filesystem::remove(path);
    ScoreRecord game = makeScoreRecord(7, 8, 9);
    scorefile::readIntoRecord(path, game);
    EXPECT_EQ(game, ScoreRecord{});
    scorefile::VerifiedScore verified;
    EXPECT_FALSE(scorefile::readVerified(path, verified));
}

TEST_F(ScoreFileOnDisk, LineEndsDoNotMatter) {
    const ScoreRecord good = makeScoreRecord(0, 1234, 12);
    const std::string check = std::to_string(checkValue(good));
    for (const std::string& bytes :
         {"0\n1234\n12\n" + check, "0\r\n1234\r\n12\r\n" + check + "\r\n",
          " 0 1234 12 " + check + " trailing words"}) {
        dir.write("score.dat", bytes);
        ScoreRecord game;
        scorefile::readIntoRecord(path, game);
        EXPECT_EQ(game, good);
    }
}

TEST_F(ScoreFileOnDisk, NumbersThatCannotBeReadKeepTheRecordsEarlierValues) {
    // Two numbers are read into high and low; the chain keeps its earlier value, and the check
    // compared is 0. Choose the low part so that this mixed record's check is exactly 0: then
    // the record survives and shows which fields came from where.
    const std::uint32_t high = 5;
    const std::uint32_t earlierChain = 77;
    const std::uint32_t low =
        0u - (high * scorefile::kCheckHighMultiplier +
              earlierChain * scorefile::kCheckChainMultiplier + scorefile::kCheckAddend);
    ASSERT_EQ(checkValue(makeScoreRecord(high, low, earlierChain)), 0u);
    dir.write("score.dat", std::to_string(high) + "\r\n" + std::to_string(low) + "\r\nbad");

    ScoreRecord game = makeScoreRecord(1, 2, earlierChain);
    scorefile::readIntoRecord(path, game);
    EXPECT_EQ(game, makeScoreRecord(high, low, earlierChain));
}

TEST_F(ScoreFileOnDisk, FailedWriteLeavesTheOldFileUntouched) {
    const ScoreRecord old = makeScoreRecord(0, 999, 5);
    ASSERT_TRUE(scorefile::writeScoreFile(path, old));
    const std::string before = dir.read("score.dat");

    // A directory where the temporary file would go makes the write fail.
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_FALSE(scorefile::writeScoreFile(path, makeScoreRecord(1, 1, 1)));
    EXPECT_EQ(dir.read("score.dat"), before);
    EXPECT_TRUE(std::filesystem::is_directory(path + ".tmp"));

    EXPECT_FALSE(scorefile::writeScoreFile(dir.file("no-such-dir/score.dat"), old));
}

TEST_F(ScoreFileOnDisk, RewriteReplacesTheWholeFile) {
    ASSERT_TRUE(scorefile::writeScoreFile(path, makeScoreRecord(123456, 999999999, 65535)));
    const ScoreRecord shorter = makeScoreRecord(0, 0, 0);
    ASSERT_TRUE(scorefile::writeScoreFile(path, shorter));
    EXPECT_EQ(dir.read("score.dat"), scorefile::formatScoreFile(shorter));
}

}  // namespace
