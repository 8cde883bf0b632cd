/*
 * Turns the folder decision into the file names the game uses, and for an installed game prepares
 * the user folder before any name is returned.
 */
#include "desktop_game_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace {

// mkdir -p with mode 0700 for every folder it makes (the XDG rule for the user's data folders).
bool makeFolderWithParents(const std::string& folder) {
    if (folder.empty() || folder.front() != '/') return false;
    // For "/home/a" this makes "/home", then "/home/a"; the last round has no further slash and
    // takes the whole path.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        // A part ending in a slash comes from a doubled or trailing one and is skipped. EEXIST is
        // also reported for a plain file, hence the folder check.
        if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0700) != 0 &&
            !(errno == EEXIST && isExistingFolder(part)))
            return false;
        if (end == std::string::npos) return true;
    }
}

}  // namespace

std::optional<DesktopGameFiles> prepareDesktopGameFiles(const DesktopFolders& folders) {
    if (!folders.installed) return DesktopGameFiles{};
    // An unknown user folder is empty and is refused here too.
    if (!makeFolderWithParents(folders.userFolder)) return std::nullopt;

    std::error_code ignored;
    std::filesystem::copy_file(folders.dataFolder + "/config.ini",
                               folders.userFolder + "/config.ini",
                               std::filesystem::copy_options::skip_existing, ignored);
    DesktopGameFiles files;
    files.workingFolder = folders.dataFolder;
    files.configFolder = folders.userFolder;
    files.scoreFile = folders.userFolder + "/score.dat";
    files.glyphFile = folders.dataFolder + "/glyphs.bin";
    return files;
}
