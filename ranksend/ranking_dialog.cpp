// The dialog's table of messages over the platform seam.
#include "ranking_dialog.h"

#include "hand_off_address.h"
#include "ranking_resource_ids.h"
#include "ranking_script_address.h"
#include "send_ranking.h"

// Picks the action by message, then by control id, keeping no state between calls; the assert ties
// the button id to the resource's.
static_assert(kShowRankingButtonId == IDC_SHOW_RANKING);

bool handleRankingMessage(RankingPlatform& platform, std::uint32_t message, std::uint64_t wParam,
                          const std::string& scoreFilePath) {
    if (message == kCloseMessage) platform.endProgram(0);
    if (message != kCommandMessage) return false;

    // With wParam 0x000103EA this leaves 0x03EA, which is 1002, the ranking display button.
    const auto controlId = static_cast<std::uint16_t>(wParam & 0xFFFF);
    if (controlId == kSendButtonId) {
        // A result of 1 leaves the dialog open for another try.
        if (sendRanking(platform, scoreFilePath) == 0) platform.endProgram(0);
        return true;
    }
    if (controlId == kDeclineButtonId) platform.endProgram(0);
    if (controlId == kShowRankingButtonId) {
        platform.openAddress(handOffAddress(kRankingScriptAddress));
        return true;
    }
    return false;
}
