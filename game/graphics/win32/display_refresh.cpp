#include "display_refresh.h"

#include <span>

#include "registry_decimal.h"

namespace {

// The record asks only for a refresh rate, in the 148-byte form of DEVMODEA.
DEVMODEA refreshRequest(std::int32_t hertz) {
    DEVMODEA mode{};
    mode.dmSize = 148;
    mode.dmFields = DM_DISPLAYFREQUENCY;
    mode.dmDisplayFrequency = static_cast<DWORD>(hertz);
    return mode;
}

std::int32_t registryRefreshRate() {
    HKEY key = nullptr;
    // Only read here, so only query access is asked for (full access fails for most users).
    if (RegOpenKeyExA(HKEY_CURRENT_CONFIG, "Display\\Settings", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return 0;
    }
    char text[10] = {};
    DWORD size = sizeof(text);
    std::int32_t rate = 0;
    if (RegQueryValueExA(key, "RefreshRate", nullptr, nullptr, reinterpret_cast<BYTE*>(text),
                         &size) == ERROR_SUCCESS) {
        rate = leadingDecimal(std::span<const char>(text, size <= sizeof(text) ? size : 0));
    }
    RegCloseKey(key);
    return rate;
}

}  // namespace

std::int32_t windowsFamily() { return (GetVersion() & 0x80000000u) ? 1 : 2; }

std::int32_t currentRefreshRate(std::int32_t family, HWND window) {
    if (family == 1) return registryRefreshRate();
    HDC dc = GetDC(window);
    const std::int32_t rate = GetDeviceCaps(dc, VREFRESH);
    ReleaseDC(window, dc);
    return rate;
}

bool displayAcceptsRefreshRate(std::int32_t hertz) {
    DEVMODEA mode = refreshRequest(hertz);
    return ChangeDisplaySettingsA(&mode, CDS_TEST) == DISP_CHANGE_SUCCESSFUL;
}

void switchRefreshRate(std::int32_t hertz) {
    DEVMODEA mode = refreshRequest(hertz);
    // CDS_FULLSCREEN: a temporary mode the system drops when this process ends.
    ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
}
