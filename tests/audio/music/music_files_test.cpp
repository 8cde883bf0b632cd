// Reading music files from disk under the game's backslash names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "midi/music_files.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Writes small files into a temporary directory and reads them back through one reader with a
// limit of 100 bytes. One test covers names with backslashes outside Windows; the other uses
// native paths to tell a refused read from a short or empty one.
class DiskFileReaderTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(base / "data"); }

    void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        // Binary mode keeps 0x0A from being expanded on Windows. The stream closes on return, so
        // the bytes are written out before a test reads them.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // The game's name for a file under `base`, with backslashes.
    std::string gameName(const std::string& relative) { return base.string() + "\\" + relative; }

    TempDir directory;
    // Must stay below `directory`: members initialise in declaration order, and this one reads its
    // path.
    const fs::path base = directory.path();
    midi::DiskFileReader reader;
};

#ifndef _WIN32
TEST_F(DiskFileReaderTest, ReadsTheWholeFileUnderItsBackslashName) {
    const std::vector<std::uint8_t> bytes = {'M', 'T', 'h', 'd', 0x00, 0xFF, 0x0D, 0x0A, 0x1A};
    write(base / "data" / "bgm00.mid", bytes);
    EXPECT_EQ(reader.readFile(gameName("data\\bgm00.mid"), 100), bytes);
}
#endif

TEST_F(DiskFileReaderTest, MissingOversizedAndDirectoriesGiveNothing) {
    write(base / "big.mid", std::vector<std::uint8_t>(101, 0x55));
    write(base / "exact.mid", std::vector<std::uint8_t>(100, 0x55));
    write(base / "empty.mid", {});
    EXPECT_FALSE(reader.readFile((base / "missing.mid").string(), 100).has_value());
    EXPECT_FALSE(reader.readFile((base / "big.mid").string(), 100).has_value());
    EXPECT_FALSE(reader.readFile((base / "data").string(), 100).has_value());
    EXPECT_EQ(reader.readFile((base / "exact.mid").string(), 100)->size(), 100u);
    // An empty file gives a value holding zero bytes, unlike a missing one, which gives no value.
    EXPECT_EQ(reader.readFile((base / "empty.mid").string(), 100)->size(), 0u);
}

}  // namespace
