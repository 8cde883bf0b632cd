// RankingPlatform on Windows, for one dialog window: its edit boxes read as code page 932
// bytes whatever the system locale, message boxes it owns, the shell and the process.
#pragma once

#include <windows.h>

#include "ranking_platform.h"

class Win32RankingPlatform final : public RankingPlatform {
public:
    explicit Win32RankingPlatform(HWND dialog) : dialog_(dialog) {}

    std::string readField(std::int32_t controlId, std::size_t maxBytes) override;
    void showMessage(const char* text, const char* caption) override;
    void openAddress(const std::string& address) override;
    [[noreturn]] void endProgram(std::int32_t status) override;

private:
    HWND dialog_;
};
