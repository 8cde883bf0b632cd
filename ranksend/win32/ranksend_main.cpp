// Entry point of ranksend: shows the ranking dialog. Every way out of the dialog ends the
// process with status 0, so the call returns only when the dialog could not be shown.
#include <windows.h>
#include <objbase.h>

#include "ranking_dialog_proc.h"
#include "ranking_resource_ids.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The shell may hand an address to a COM handler; it expects COM on the calling thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_RANKING), nullptr, rankingDialogProc, 0);
    return 0;
}
