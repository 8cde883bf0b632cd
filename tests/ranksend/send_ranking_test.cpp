#include "send_ranking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ranking_limits.h"
#include "ranking_script_address.h"
#include "ranking_texts.h"
#include "temp_dir.h"
#include "score_bytes.h"

namespace {

// Thrown by the double in place of ending the process, so that the routine cannot go on.
struct ProgramEnded {
    std::int32_t status;
};

// Answers field reads from a script and records every call in order.
class RecordingPlatform final : public RankingPlatform {
public:
    std::map<std::int32_t, std::string> fields;
    std::vector<std::string> calls;

    std::string readField(std::int32_t controlId, std::size_t maxBytes) override {
        calls.push_back("readField " + std::to_string(controlId) + " " + std::to_string(maxBytes));
        return fields[controlId].substr(0, maxBytes);
    }
    void showMessage(const char* text, const char* caption) override {
        calls.push_back(std::string("showMessage ") + text + " | " + caption);
    }
    void openAddress(const std::string& address) override {
        calls.push_back("openAddress " + address);
    }
    [[noreturn]] void endProgram(std::int32_t status) override {
        calls.push_back("endProgram " + std::to_string(status));
        throw ProgramEnded{status};
    }
};

const std::string kReadName = "readField 1000 199";
const std::string kReadComment = "readField 1001 199";
const std::string kAskForName =
    std::string("showMessage ") + ranking_texts::kNameMissing + " | " + ranking_texts::kCaption;
const std::string kBadScoreMessage =
    std::string("showMessage ") + ranking_texts::kBadScore + " | " + ranking_texts::kCaption;

// A directory of the test's own, holding (or not) a score.dat.
class SendRankingTest : public ::testing::Test {
protected:
    void writeScoreFile(const std::string& bytes) {
        std::ofstream(scorePath_, std::ios::binary) << bytes;
    }

    TempDir directory_;
    std::string scorePath_ = directory_.file("score.dat");
    RecordingPlatform platform_;
};

TEST_F(SendRankingTest, OpensTheRequestAndReturnsZero) {
    writeScoreFile(validScoreBytes(0, 500, 7));
    platform_.fields = {{kNameFieldId, "Tom&Jerry=1"}, {kCommentFieldId, "hi"}};

    EXPECT_EQ(sendRanking(platform_, scorePath_), 0);

    const std::string address = std::string(kRankingScriptAddress) + "?v2=Tom%26Jerry%3d1" +
                                "&v1=500&v3=7&v4=" + std::to_string(checkOf(0, 500, 7)) +
                                "&v5=hi";
    EXPECT_EQ(platform_.calls,
              (std::vector<std::string>{kReadName, kReadComment, "openAddress " + address}));
}

TEST_F(SendRankingTest, AsksForANameWithoutTouchingAMissingScoreFile) {
    platform_.fields = {{kCommentFieldId, "hi"}};

    EXPECT_EQ(sendRanking(platform_, scorePath_), 1);

    EXPECT_EQ(platform_.calls, (std::vector<std::string>{kReadName, kAskForName}));
}

TEST_F(SendRankingTest, EndsTheProgramOnABadScoreFileWithoutOpeningAnything) {
    const std::uint32_t check = checkOf(0, 500, 7);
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
        EXPECT_EQ(platform_.calls,
                  (std::vector<std::string>{kReadName, kBadScoreMessage, "endProgram 0"}))
            << "bad file " << round;
    }
}

}  // namespace
