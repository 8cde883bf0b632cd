// The dialog procedure of the ranking dialog.
#pragma once

#include <windows.h>

// Passes every message to handleRankingMessage over the dialog's platform; TRUE when handled.
INT_PTR CALLBACK rankingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
