/*
 * Pins the choice between an installed tree and the current folder, and where the player's own
 * files go after it. A fake system answers the questions about folders and environment variables
 * from memory, so a case consists of its known folders, its variables and the executable's folder.
 * Each test fills those in, asks for a decision and compares the resulting folders.
 */
#include "desktop_folders.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

struct FakeSystem {
    std::set<std::string> folders;
    std::map<std::string, std::string> variables;

    // Both callbacks capture this object by pointer, so the surroundings must not outlive it; here
    // they end with the call.
    DesktopFolders decide(const std::string& executableFolder) const {
        DesktopSurroundings surroundings;
        surroundings.executableFolder = executableFolder;
        // Paths match by exact spelling, so a trailing slash or a ".." in the question would count
        // as no folder.
        surroundings.isFolder = [this](const std::string& path) { return folders.count(path) > 0; };
        surroundings.environment = [this](const char* name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            // An unset variable gives nullopt, which stays distinct from one set to an empty
            // string.
            if (found == variables.end()) return std::nullopt;
            return found->second;
        };
        return desktopFolders(surroundings);
    }
};

TEST(DesktopFolders, InstalledTreeReadsSharedDataAndKeepsFilesInTheUsersDataFolder) {
    struct Case {
        const char* executableFolder;
        const char* dataFolder;
    };
    // The last part of the executable's folder gives way to share/games/mofura: /opt/x/bin leads
    // to /opt/x/share/games/mofura.
    const Case cases[] = {
        {"/usr/games", "/usr/share/games/mofura"},
        {"/opt/x/bin", "/opt/x/share/games/mofura"},
    };
    for (const Case& c : cases) {
        FakeSystem system;
        system.folders = {std::string(c.dataFolder) + "/data"};
        system.variables = {{"HOME", "/home/ann"}};
        const DesktopFolders folders = system.decide(c.executableFolder);
        EXPECT_TRUE(folders.installed) << c.executableFolder;
        EXPECT_EQ(folders.dataFolder, c.dataFolder);
        EXPECT_EQ(folders.userFolder, "/home/ann/.local/share/mofura");
    }
}

TEST(DesktopFolders, AnythingButAnInstalledTreeUsesTheCurrentFolder) {
    FakeSystem system;
    system.folders = {"/usr/share/games/mofura/data", "/home/ann/build/share/games/mofura"};
    // HOME is usable here, so a "." for the user folder can only come from the tree not counting
    // as installed.
    system.variables = {{"HOME", "/home/ann"}};
    // A build folder; a bin folder whose tree has no data; a data folder that is not there.
    for (const char* executableFolder :
         {"/home/ann/build/play", "/home/ann/build/bin", "/games", ""}) {
        const DesktopFolders folders = system.decide(executableFolder);
        EXPECT_FALSE(folders.installed) << executableFolder;
        EXPECT_EQ(folders.dataFolder, ".");
        EXPECT_EQ(folders.userFolder, ".");
    }
}

TEST(DesktopFolders, UserFolderFollowsXdgDataHomeOnlyWhenItIsAbsolute) {
    struct Case {
        std::map<std::string, std::string> variables;
        const char* userFolder;
    };
    // A relative or empty XDG_DATA_HOME falls back to HOME; with no absolute HOME either, the
    // result is an empty name.
    const Case cases[] = {
        {{{"XDG_DATA_HOME", "/data/ann"}, {"HOME", "/home/ann"}}, "/data/ann/mofura"},
        {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/ann"}}, "/home/ann/.local/share/mofura"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/ann"}}, "/home/ann/.local/share/mofura"},
        {{{"HOME", "not/absolute"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        FakeSystem system;
        system.folders = {"/usr/share/games/mofura/data"};
        system.variables = c.variables;
        EXPECT_EQ(system.decide("/usr/games").userFolder, c.userFolder);
    }
}

}  // namespace
