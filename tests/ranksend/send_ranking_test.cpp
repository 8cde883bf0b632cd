/*
 * Runs sendRanking against a recording platform and a score.dat in a temporary directory, then
 * compares the complete list of recorded calls, so an extra, missing or reordered call fails. A
 * good send reads the name, then the comment, opens one address and returns 0, while an empty name
 * ends in a prompt and 1. A bad score file leaves through ProgramEnded, which the double throws
 * where a real platform would end the process.
 */
#include "send_ranking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ranking_limits.h"
#include "ranking_script_address.h"
#include "recording_ranking_platform.h"
#include "temp_dir.h"
#include "score_bytes.h"

namespace {

// A directory of the test's own, holding (or not) a score.dat.
class SendRankingTest : public ::testing::Test {
protected:
    // The unnamed stream is closed at the end of the statement, so the bytes are on disk before
    // sendRanking reads them. Binary mode keeps each CR LF as given on systems that translate line
    // ends.
    void writeScoreFile(const std::string& bytes) {
        std::ofstream(scorePath_, std::ios::binary) << bytes;
    }

    TempDir directory_;
    // Must stay below directory_, because members are initialised in declaration order and this
    // one calls it.
    std::string scorePath_ = directory_.file("score.dat");
    RecordingPlatform platform_;
};

TEST_F(SendRankingTest, OpensTheRequestAndReturnsZero) {
    writeScoreFile(validScoreBytes(0, 500, 7));
    platform_.fields = {{kNameFieldId, "Tom&Jerry=1"}, {kCommentFieldId, "hi"}};

    EXPECT_EQ(sendRanking(platform_, scorePath_), 0);

    // Left raw, the & and = of the name would read as query separators. With a high part of 0 the
    // score is plain 500, without leading zeros.
    const std::string address = std::string(kRankingScriptAddress) + "?v2=Tom%26Jerry%3d1" +
                                "&v1=500&v3=7&v4=" + std::to_string(checkOf(0, 500, 7)) + "&v5=hi";
    EXPECT_EQ(platform_.calls,
              (std::vector<std::string>{kReadName, kReadComment, "openAddress " + address}));
}

// Bytes outside printable ASCII reach the shell percent-encoded: the name and comment in code
// page 932 (名前 a, and an empty comment's full-width space), the space and a control byte.
TEST_F(SendRankingTest, OpensTheRequestInItsHandOffForm) {
    // The high part counts units of 1,000,000,000, so 1 and 2345 must come out as v1=1000002345.
    writeScoreFile(validScoreBytes(1, 2345, 12));
    struct Case {
        std::string name, comment, expectedName, expectedComment;
    };
    // Hex digits are upper case for bytes outside printable ASCII (%BC) but lower case for escaped
    // punctuation (%2e). The second byte of a double-byte character stays bare when it is
    // printable, as in %91O and %81@.
    const Case cases[] = {
        {"\x96\xbc\x91O a", "x\ty", "%96%BC%91O%20a", "x%09y"},
        {"N", "", "N", "%81@"},
        {"a.b", "\x83R\x83\x81\x83\x93\x83g!", "a%2eb", "%83R%83%81%83%93%83g%21"},
    };
    for (const Case& c : cases) {
        platform_.calls.clear();
        platform_.fields = {{kNameFieldId, c.name}, {kCommentFieldId, c.comment}};

        EXPECT_EQ(sendRanking(platform_, scorePath_), 0);

        const std::string address =
            std::string(kRankingScriptAddress) + "?v2=" + c.expectedName +
            "&v1=1000002345&v3=12&v4=" + std::to_string(checkOf(1, 2345, 12)) +
            "&v5=" + c.expectedComment;
        EXPECT_EQ(platform_.calls,
                  (std::vector<std::string>{kReadName, kReadComment, "openAddress " + address}))
            << c.expectedName;
    }
}

TEST_F(SendRankingTest, AsksForANameWithoutTouchingAMissingScoreFile) {
    // No name entry is set, so the double answers that read with an empty string.
    platform_.fields = {{kCommentFieldId, "hi"}};

    EXPECT_EQ(sendRanking(platform_, scorePath_), 1);

    EXPECT_EQ(platform_.calls, (std::vector<std::string>{kReadName, kAskForName}));
}

TEST_F(SendRankingTest, EndsTheProgramOnABadScoreFileWithoutOpeningAnything) {
    const std::uint32_t check = checkOf(0, 500, 7);
    // In turn: an empty file, one without its check line, and one whose score was changed from 500
    // to 5000 under the check value for 500.
    const std::string badFiles[] = {"", "0\r\n500\r\n7", scoreBytes(0, 5000, 7, check)};
    // The first round has no file at all.
    for (int round = -1; round < 3; ++round) {
        if (round >= 0) writeScoreFile(badFiles[round]);
        platform_.calls.clear();
        platform_.fields = {{kNameFieldId, "N"}, {kCommentFieldId, "hi"}};

        try {
            sendRanking(platform_, scorePath_);
            ADD_FAILURE() << "returned on bad file " << round;
        } catch (const ProgramEnded& ended) {
            EXPECT_EQ(ended.status, 0);
        }
        // The comment read is absent, which fixes the order: the score file is judged after the
        // name and before the comment.
        EXPECT_EQ(platform_.calls,
                  (std::vector<std::string>{kReadName, kBadScoreMessage, "endProgram 0"}))
            << "bad file " << round;
    }
}

}  // namespace
