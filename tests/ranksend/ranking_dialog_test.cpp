#include "ranking_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ranking_script_address.h"
#include "recording_ranking_platform.h"
#include "score_bytes.h"
#include "temp_dir.h"

namespace {

constexpr std::uint32_t kInitDialogMessage = 0x0110;  // WM_INITDIALOG
constexpr std::uint32_t kDestroyMessage = 0x0002;     // WM_DESTROY
constexpr std::uint64_t kEditChange = 0x0300;         // EN_CHANGE, in the high word
constexpr std::uint64_t kButtonClicked = 0x0000;      // BN_CLICKED

std::uint64_t command(std::uint64_t notification, std::uint16_t id) {
    return (notification << 16) | id;
}

// The bare script address; it is printable ASCII, so its hand-off form is the address itself.
const std::string kOpenRankingPage = "openAddress " + std::string(kRankingScriptAddress);
const std::string kEnd = "endProgram 0";

// What one message leads to: the double's calls, and whether the message was handled or the
// program ended.
struct Outcome {
    std::vector<std::string> calls;
    std::optional<bool> handled;  // no value: the program ended
    bool operator==(const Outcome&) const = default;
};

class RankingDialogTest : public ::testing::Test {
protected:
    Outcome deliver(std::uint32_t message, std::uint64_t wParam) {
        platform_.calls.clear();
        Outcome outcome;
        try {
            outcome.handled = handleRankingMessage(platform_, message, wParam, scorePath_);
        } catch (const ProgramEnded& ended) {
            EXPECT_EQ(ended.status, 0);
        }
        outcome.calls = platform_.calls;
        return outcome;
    }

    TempDir directory_;
    std::string scorePath_ = directory_.file("score.dat");
    RecordingPlatform platform_;
};

// The table of messages with a name and comment typed and a valid score.dat in place: only the
// Send rows read anything.
TEST_F(RankingDialogTest, ActsOnEachMessageAsItsRowSays) {
    directory_.write("score.dat", validScoreBytes(0, 500, 7));
    platform_.fields = {{kNameFieldId, "N"}, {kCommentFieldId, "hi"}};
    const std::string request = "openAddress " + std::string(kRankingScriptAddress) +
                                "?v2=N&v1=500&v3=7&v4=" + std::to_string(checkOf(0, 500, 7)) +
                                "&v5=hi";
    struct Case {
        const char* what;
        std::uint32_t message;
        std::uint64_t wParam;
        Outcome expected;
    };
    const Case cases[] = {
        {"close", kCloseMessage, 0, {{kEnd}, std::nullopt}},
        {"Send",
         kCommandMessage,
         command(kButtonClicked, kSendButtonId),
         {{kReadName, kReadComment, request, kEnd}, std::nullopt}},
        {"Send with a notification code",
         kCommandMessage,
         command(1, kSendButtonId),
         {{kReadName, kReadComment, request, kEnd}, std::nullopt}},
        {"Decline (also Escape)",
         kCommandMessage,
         command(kButtonClicked, kDeclineButtonId),
         {{kEnd}, std::nullopt}},
        {"ranking display",
         kCommandMessage,
         command(kButtonClicked, kShowRankingButtonId),
         {{kOpenRankingPage}, true}},
        {"name box changed", kCommandMessage, command(kEditChange, kNameFieldId), {{}, false}},
        {"comment box changed",
         kCommandMessage,
         command(kEditChange, kCommentFieldId),
         {{}, false}},
        {"unknown control", kCommandMessage, command(kButtonClicked, 3), {{}, false}},
        // Only the low 16 bits name the control, whatever stands above them.
        {"control 0 with bit 16 set", kCommandMessage, 0x1'0000, {{}, false}},
        {"ranking display with high bits set",
         kCommandMessage,
         (1ull << 32) | command(kEditChange, kShowRankingButtonId),
         {{kOpenRankingPage}, true}},
        {"dialog start", kInitDialogMessage, 0, {{}, false}},
        {"dialog start naming a button", kInitDialogMessage, kSendButtonId, {{}, false}},
        {"destroy", kDestroyMessage, 0, {{}, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(deliver(c.message, c.wParam), c.expected) << c.what;
}

// Send with an empty name asks for one and the dialog stays; no score.dat is needed for that.
// With a name, a missing or bad score.dat is reported and the program ends, nothing opened.
TEST_F(RankingDialogTest, SendStaysOnAnEmptyNameAndEndsOnABadScoreFile) {
    const std::uint64_t send = command(kButtonClicked, kSendButtonId);
    platform_.fields = {{kCommentFieldId, "hi"}};
    EXPECT_EQ(deliver(kCommandMessage, send), (Outcome{{kReadName, kAskForName}, true}));

    platform_.fields = {{kNameFieldId, "N"}, {kCommentFieldId, "hi"}};
    EXPECT_EQ(deliver(kCommandMessage, send),
              (Outcome{{kReadName, kBadScoreMessage, kEnd}, std::nullopt}));

    directory_.write("score.dat", scoreBytes(0, 500, 7, checkOf(0, 500, 7) + 1));
    EXPECT_EQ(deliver(kCommandMessage, send),
              (Outcome{{kReadName, kBadScoreMessage, kEnd}, std::nullopt}));
}

// Ranking display any number of times: each press opens the bare address; the dialog stays.
TEST_F(RankingDialogTest, OpensTheRankingPageOnEveryPress) {
    for (int press = 0; press < 3; ++press) {
        EXPECT_EQ(deliver(kCommandMessage, command(kButtonClicked, kShowRankingButtonId)),
                  (Outcome{{kOpenRankingPage}, true}))
            << "press " << press;
    }
}

}  // namespace
