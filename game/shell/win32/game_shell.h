// The Windows game's shell: one copy at a time, the settings of config.ini, the window, the
// devices in their fixed order, the message loop and the shutdown. game.exe runs it with the
// clock's seed and the keyboard; a test build runs the same shell with a seed and buttons of
// its own, so what it keeps is what the game would keep for that play.
#pragma once

#include <windows.h>

#include <memory>

#include "input_platform.h"
#include "pacer_platform.h"

// Where the shell's seed and keys come from, and when it stops besides quitting.
class ShellSources {
public:
    virtual ~ShellSources() = default;

    // The pacer's platform; the pacer seeds the game's generator from its calendar seconds.
    virtual std::unique_ptr<PacerPlatform> makePacerPlatform() = 0;
    // The platform of the input device (keys and joystick).
    virtual std::unique_ptr<InputPlatform> makeInputPlatform() = 0;
    // Called before each frame of the game; false leaves the message loop as quitting does.
    virtual bool beforeFrame() { return true; }
};

// Runs the game to its end; returns the process's exit status. A device that fails to start is
// reported in a message box and ends the process with status -1 at once, deleting nothing.
int runGameShell(HINSTANCE instance, ShellSources& sources);
