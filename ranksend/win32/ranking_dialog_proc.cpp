// The dialog procedure: a platform for the dialog window, and the portable message table.
#include "ranking_dialog_proc.h"

#include "ranking_dialog.h"
#include "win32_ranking_platform.h"

static_assert(kCloseMessage == WM_CLOSE && kCommandMessage == WM_COMMAND);
static_assert(kSendButtonId == IDOK && kDeclineButtonId == IDCANCEL);

INT_PTR CALLBACK rankingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    Win32RankingPlatform platform(dialog);
    return handleRankingMessage(platform, message, wParam) ? TRUE : FALSE;
}
