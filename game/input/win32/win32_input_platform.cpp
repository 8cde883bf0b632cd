#include "win32_input_platform.h"

#include <windows.h>

#include <mmsystem.h>

// The records keep the sizes the joystick calls are asked with on every build.
static_assert(sizeof(JOYCAPSA) == 404);
static_assert(sizeof(JOYINFOEX) == 52);

bool Win32InputPlatform::keyPressed(std::uint32_t virtualKey) {
    // Non-zero: down now, or pressed since the previous question about this key.
    return GetAsyncKeyState(static_cast<int>(virtualKey)) != 0;
}

std::optional<JoystickRanges> Win32InputPlatform::joystickRanges(std::uint32_t joystick) {
    JOYCAPSA caps{};
    if (joyGetDevCapsA(joystick, &caps, sizeof caps) != JOYERR_NOERROR) {
        return std::nullopt;
    }
    return JoystickRanges{caps.wXmin, caps.wXmax, caps.wYmin, caps.wYmax};
}

std::optional<JoystickPosition> Win32InputPlatform::joystickPosition(std::uint32_t joystick) {
    JOYINFOEX info{};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    if (joyGetPosEx(joystick, &info) != JOYERR_NOERROR) {
        return std::nullopt;
    }
    return JoystickPosition{info.dwXpos, info.dwYpos, info.dwButtons};
}
