/*
 * Runs the preparation of the game's files against real folders under a temporary directory. Each
 * installed case builds a tree, picks a user folder, calls prepareDesktopGameFiles and then looks
 * both at the names it returned and at what is on disk. The cases cover a first run, a later run,
 * a tree without settings and user folders that must be refused, which show as an empty result.
 */
#include "desktop_game_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An installed tree under a temporary folder: share/games/mofura with its data/ and, unless
// asked otherwise, the shipped config.ini.
struct InstalledTree {
    // Must stay declared before dataFolder, whose initializer calls it: members are initialized in
    // declaration order.
    TempDir dir;
    std::string dataFolder = dir.file("usr/share/games/mofura");

    explicit InstalledTree(bool withConfig = true) {
        fs::create_directories(dataFolder + "/data");
        if (withConfig) dir.write("usr/share/games/mofura/config.ini", "[CONFIG]\nFullScreen=0\n");
    }

    DesktopFolders folders(const std::string& userFolder) const {
        return {true, dataFolder, userFolder};
    }
};

// Keeps only the nine rwx bits. If stat fails, the zeroed struct yields 0, which would pass a "no
// group or other bits" check, so the expectation on stat is what makes the test fail.
unsigned permissions(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777u;
}

TEST(DesktopGameFiles, NotInstalledKeepsEveryNameInTheCurrentFolder) {
    const auto files = prepareDesktopGameFiles(DesktopFolders{});
    ASSERT_TRUE(files);
    EXPECT_EQ(files->workingFolder, "");
    EXPECT_EQ(files->configFolder, "");
    EXPECT_EQ(files->scoreFile, "score.dat");
    EXPECT_EQ(files->glyphFile, "");
}

TEST(DesktopGameFiles, FirstRunMakesThePrivateUserFolderWithItsParentsAndSeedsTheSettings) {
    InstalledTree tree;
    // Not even "home" exists yet, so the whole chain of parents has to be created.
    const std::string dataHome = tree.dir.file("home/ann/.local/share");
    const std::string user = dataHome + "/mofura";
    const auto files = prepareDesktopGameFiles(tree.folders(user));
    ASSERT_TRUE(files);
    EXPECT_EQ(files->workingFolder, tree.dataFolder);
    EXPECT_EQ(files->configFolder, user);
    EXPECT_EQ(files->scoreFile, user + "/score.dat");
    EXPECT_EQ(files->glyphFile, tree.dataFolder + "/glyphs.bin");
    for (const std::string& made : {tree.dir.file("home"), dataHome, user}) {
        EXPECT_TRUE(fs::is_directory(made)) << made;
        // The mask 0077 picks the group and other bits: 0700 passes, 0755 leaves 0055 and fails.
        EXPECT_EQ(permissions(made) & 0077u, 0u) << made;
    }
    EXPECT_EQ(tree.dir.read("home/ann/.local/share/mofura/config.ini"), "[CONFIG]\nFullScreen=0\n");
}

TEST(DesktopGameFiles, LaterRunsKeepThePlayersFilesAndFolderAsTheyAre) {
    InstalledTree tree;
    const std::string user = tree.dir.file("mofura");
    fs::create_directory(user);
    // Deliberately wider than a newly made folder may be, so a run that tightened an existing
    // folder would show up below.
    fs::permissions(user, fs::perms(0755));
    // Differs from the shipped FullScreen=0, so copying the shipped settings over the player's
    // would be noticed.
    tree.dir.write("mofura/config.ini", "[CONFIG]\nFullScreen=1\n");
    tree.dir.write("mofura/score.dat", "1\r\n2\r\n3\r\n4");
    ASSERT_TRUE(prepareDesktopGameFiles(tree.folders(user)));
    EXPECT_EQ(tree.dir.read("mofura/config.ini"), "[CONFIG]\nFullScreen=1\n");
    EXPECT_EQ(tree.dir.read("mofura/score.dat"), "1\r\n2\r\n3\r\n4");
    EXPECT_EQ(permissions(user), 0755u);
}

TEST(DesktopGameFiles, ATreeWithoutSettingsStillStartsWithItsDefaults) {
    InstalledTree tree(false);
    const std::string user = tree.dir.file("mofura");
    ASSERT_TRUE(prepareDesktopGameFiles(tree.folders(user)));
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_FALSE(fs::exists(user + "/config.ini"));
}

TEST(DesktopGameFiles, AUserFolderThatCannotBeMadeIsRefused) {
    InstalledTree tree;
    tree.dir.write("plain-file", "");
    // An empty result is expected for each of these; the last two fail because a regular file
    // stands where a folder is needed.
    const struct {
        const char* why;
        std::string userFolder;
    } cases[] = {
        {"no XDG_DATA_HOME nor HOME", ""},
        {"a relative folder", "relative/mofura"},
        {"the folder itself is a file", tree.dir.file("plain-file")},
        {"a parent is a file", tree.dir.file("plain-file/share/mofura")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(prepareDesktopGameFiles(tree.folders(c.userFolder))) << c.why;
    }
}

}  // namespace
