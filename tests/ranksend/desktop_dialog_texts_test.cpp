// The GTK dialog's texts are kept as code page 932 bytes of their own; decoded, each must be
// the text of the same window or control in the Windows dialog's resource script.
#include "ranking_dialog_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cp932.h"

namespace {

std::string resourceScript() {
    std::ifstream file(RANKSEND_RC, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(DesktopDialogTexts, AreTheWindowsDialogsTexts) {
    namespace texts = ranking_dialog_texts;
    const std::string script = resourceScript();
    ASSERT_FALSE(script.empty()) << RANKSEND_RC;
    // The resource statement that carries each text, up to the text's closing quote.
    const struct {
        const char* statement;
        const char* cp932;
    } cases[] = {
        {"CAPTION \"", texts::kTitle},      {"DEFPUSHBUTTON \"", texts::kSend},
        {"PUSHBUTTON \"", texts::kDecline}, {"LTEXT \"", texts::kNameLabel},
        {"LTEXT \"", texts::kCommentLabel}, {"PUSHBUTTON \"", texts::kShowRanking},
        {"LTEXT \"", texts::kCommentNote},
    };
    for (const auto& c : cases) {
        const std::string expected = c.statement + cp932ToUtf8(c.cp932) + "\",";
        const std::string caption = c.statement + cp932ToUtf8(c.cp932) + "\"\n";
        EXPECT_TRUE(script.find(expected) != std::string::npos ||
                    script.find(caption) != std::string::npos)
            << expected;
    }
}

}  // namespace
