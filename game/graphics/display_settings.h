// The display settings of config.ini, passed by value to the graphics device; the shell reads
// them from the file and also uses fullScreen, width and height for the window. They live
// with graphics so that the shell above sees them and graphics needs nothing of the shell.
#pragma once

#include <cstdint>

struct DisplaySettings {
    std::int32_t fullScreen;   // non-zero: full screen; zero: a window
    std::int32_t width;        // back-buffer width; in a window also the client width
    std::int32_t height;       // back-buffer height; in a window also the client height
    std::int32_t bit;          // colour-depth selector for full screen
    std::int32_t refreshRate;  // not read from the file; filled in by the graphics device
    std::int32_t vsyncWait;    // switch the display to 60 Hz in full screen
    std::int32_t drawLevel;    // carried only
    std::int32_t hardTL;       // vertex-processing selector: 0, 1 or 2
    std::int32_t fog;          // carried only

    bool operator==(const DisplaySettings&) const = default;
};
