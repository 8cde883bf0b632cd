// Whole-file reads through the C library, with names written with backslash separators.
#include "std_sound_file_source.h"

#include "data_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);

TEST(ToPlatformPath, MapsBackslashSeparatorsButNotDoubleByteCharacters) {
    const std::string sep(1, kSeparator);
    struct Case {
        std::string name;
        std::string path;
    };
    const Case cases[] = {
        {"data\\bell10.wav", "data" + sep + "bell10.wav"},
        {"a\\\\b\\", "a" + sep + sep + "b" + sep},
        {"plain.wav", "plain.wav"},
        // "ソ" is 0x83 0x5C in code page 932: its second byte is not a separator.
        {"data\\\x83\x5C.wav", "data" + sep + "\x83\x5C.wav"},
        {"\x83\x5C\\x.wav", "\x83\x5C" + sep + "x.wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toPlatformPath(c.name), c.path) << c.name;
    }
}

class StdSoundFileSourceTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(root / "data"); }

    // The name as the game writes it: backslash separators below the test's folder.
    std::string gameName(const std::string& relative) const {
        return root.string() + kSeparator + relative;
    }

    void write(const fs::path& path, const std::string& bytes) const {
        std::FILE* file = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    TempDir directory;
    const fs::path root = directory.path();
    StdSoundFileSource source;
};

TEST_F(StdSoundFileSourceTest, ReadsEveryByteOfAFileNamedWithBackslashes) {
    std::string bytes(200 * 1024, '\0');  // more than one read block, with zeros and CR LF
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 256);
    write(root / "data" / "bell10.wav", bytes);

    const auto read = source.readAll(gameName("data\\bell10.wav"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
}

TEST_F(StdSoundFileSourceTest, EmptyFileIsReadAsNoBytes) {
    write(root / "data" / "empty.wav", "");
    const auto read = source.readAll(gameName("data\\empty.wav"));
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->empty());
}

TEST_F(StdSoundFileSourceTest, MissingFileOrFolderCannotBeRead) {
    EXPECT_FALSE(source.readAll(gameName("data\\missing.wav")).has_value());
    EXPECT_FALSE(source.readAll(gameName("data")).has_value());
}

}  // namespace
