// The files of the desktop game for the folders desktop_folders.h decides on. Run from a build
// or an unpacked folder, every name stays relative to the current folder, as on Windows.
// Installed, the game works in the data folder (so "data\..." names reach the shipped data),
// reads the glyphs from there, and keeps config.ini, score.dat and score.rep in the user's
// folder, which the first run makes and seeds with the shipped config.ini.
#pragma once

#include <optional>
#include <string>

#include "desktop_folders.h"

struct DesktopGameFiles {
    // The folder to work in; empty: stay in the folder the game was started in.
    std::string workingFolder;
    // The folder whose config.ini holds the settings; empty: the current folder.
    std::string configFolder;
    // score.dat (score.rep is kept beside it).
    std::string scoreFile = "score.dat";
    // The baked glyphs; empty: glyphs.bin beside the executable.
    std::string glyphFile;
};

// The game's files for `folders`. Installed, it first makes the user folder and any missing
// parents (each new folder private to the user, mode 0700) and copies the data folder's
// config.ini into it when the user has none, so there is a file to edit; a config.ini that
// cannot be copied only leaves the settings at their defaults. Nothing when the user folder is
// unknown or cannot be made. Not installed, nothing is made.
std::optional<DesktopGameFiles> prepareDesktopGameFiles(const DesktopFolders& folders);
