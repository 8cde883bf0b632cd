// Where the desktop programs find their data and keep the player's files. Run from a build or
// an unpacked folder, everything is in the current folder, as on Windows. Installed (the
// executable in PREFIX/games or PREFIX/bin beside PREFIX/share/games/NAME/data), the data is
// read from PREFIX/share/games/NAME and config.ini, score.dat and score.rep are kept in
// $XDG_DATA_HOME/NAME ($HOME/.local/share/NAME when XDG_DATA_HOME is unset or relative).
// The decision is made from the executable's own place, so an installed tree can be moved.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The name of the installed game's folders (share/games/NAME, $XDG_DATA_HOME/NAME).
inline constexpr const char* kDesktopGameName = "mofura";

struct DesktopFolders {
    // True when the executable runs from an installed tree.
    bool installed = false;
    // The folder holding data/ (and the glyphs); "." when not installed.
    std::string dataFolder = ".";
    // The folder of config.ini, score.dat and score.rep; "." when not installed. Empty when
    // installed but neither XDG_DATA_HOME nor HOME names an absolute folder.
    std::string userFolder = ".";
};

// What the decision reads of the system, so that it is tested without one.
struct DesktopSurroundings {
    // The folder of the running executable, absolute, without a trailing slash.
    std::string executableFolder;
    // Whether a path names an existing folder.
    std::function<bool(const std::string&)> isFolder;
    // The value of an environment variable, if set.
    std::function<std::optional<std::string>(const char*)> environment;
};

DesktopFolders desktopFolders(const DesktopSurroundings& surroundings);

// The same decision on the running process (/proc/self/exe, the real environment).
DesktopFolders currentDesktopFolders();

// Whether `path` names an existing folder on this system.
bool isExistingFolder(const std::string& path);
