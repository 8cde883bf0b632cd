/*
 * Works out the data and user folders from path text and from the answers of the surroundings
 * passed in. currentDesktopFolders fills those surroundings from the running process and hands
 * them to desktopFolders, which decides. Nothing is created on disk here.
 */
#include "desktop_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string parentOf(const std::string& folder) {
    const auto slash = folder.find_last_of('/');
    // A folder directly under the root gives an empty parent, as does a name without a slash.
    if (slash == std::string::npos || slash == 0) return "";
    return folder.substr(0, slash);
}

std::string lastPartOf(const std::string& folder) {
    const auto slash = folder.find_last_of('/');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

std::string userFolderFrom(const DesktopSurroundings& surroundings) {
    const auto dataHome = surroundings.environment("XDG_DATA_HOME");
    // An empty variable counts as unset, because isAbsolute wants a leading slash.
    if (dataHome && isAbsolute(*dataHome)) return *dataHome + "/" + kDesktopGameName;
    const auto home = surroundings.environment("HOME");
    if (home && isAbsolute(*home)) return *home + "/.local/share/" + kDesktopGameName;
    return "";
}

}  // namespace

DesktopFolders desktopFolders(const DesktopSurroundings& surroundings) {
    const std::string& executableFolder = surroundings.executableFolder;
    const std::string kind = lastPartOf(executableFolder);
    const std::string prefix = parentOf(executableFolder);
    // For "/usr/games" the kind is "games" and the prefix "/usr". For "/bin" the prefix is empty,
    // so it does not count as installed.
    if ((kind != "games" && kind != "bin") || !isAbsolute(prefix)) return {};
    const std::string dataFolder = prefix + "/share/games/" + kDesktopGameName;
    // A build that merely sits in a folder called bin fails this test and keeps the current
    // folder.
    if (!surroundings.isFolder(dataFolder + "/data")) return {};
    return {true, dataFolder, userFolderFrom(surroundings)};
}

bool isExistingFolder(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as one.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

DesktopFolders currentDesktopFolders() {
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink writes no terminating zero, so its length bounds the text. On failure the path
    // stays empty, which ends as not installed.
    std::string executable = length > 0 ? std::string(buffer.data(), std::size_t(length)) : "";
    DesktopSurroundings surroundings;
    surroundings.executableFolder = parentOf(executable);
    surroundings.isFolder = isExistingFolder;
    surroundings.environment = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    };
    return desktopFolders(surroundings);
}
