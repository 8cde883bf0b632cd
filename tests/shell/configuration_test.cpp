#include "configuration.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ini_file_profile_reader.h"
#include "temp_dir.h"

using ::testing::IsEmpty;

// Found by argument-dependent lookup, so it must live beside DisplaySettings.
static std::ostream& operator<<(std::ostream& out, const DisplaySettings& s) {
    return out << "{fullScreen " << s.fullScreen << ", " << s.width << "x" << s.height << ", bit "
               << s.bit << ", refreshRate " << s.refreshRate << ", vsyncWait " << s.vsyncWait
               << ", drawLevel " << s.drawLevel << ", hardTL " << s.hardTL << ", fog " << s.fog
               << "}";
}

namespace {

// Fields in their declared order: fullScreen, width, height, bit, refreshRate, vsyncWait,
// drawLevel, hardTL, fog.
const DisplaySettings kDefaults{1, 640, 480, 1, 0, 1, 1, 1, 1};

// Answers from a table of keys and records every question.
class RecordingProfileReader final : public ProfileReader {
public:
    std::map<std::string, std::int32_t> answers;
    std::vector<std::string> questions;  // "section key default path"

    std::int32_t readInteger(const char* section, const char* key, std::int32_t defaultValue,
                             const char* path) override {
        questions.push_back(std::string(section) + " " + key + " " + std::to_string(defaultValue) +
                            " " + path);
        const auto found = answers.find(key);
        return found == answers.end() ? defaultValue : found->second;
    }
};

TEST(ReadDisplaySettings, AsksForTheEightKeysInOrderWithTheirDefaults) {
    RecordingProfileReader reader;
    const DisplaySettings settings = readDisplaySettings("C:\\Games\\mof", reader);

    const std::string path = "C:\\Games\\mof\\config.ini";
    EXPECT_EQ(reader.questions, (std::vector<std::string>{
                                    "CONFIG Width 640 " + path, "CONFIG Height 480 " + path,
                                    "CONFIG FullScreen 1 " + path, "CONFIG VSYNC_WAIT 1 " + path,
                                    "CONFIG DRAWLEVEL 1 " + path, "CONFIG HARD_TL 1 " + path,
                                    "CONFIG FOG 1 " + path, "CONFIG BIT 1 " + path}));
    EXPECT_EQ(settings, kDefaults);
}

TEST(ReadDisplaySettings, EachKeyFillsItsOwnFieldAndRefreshRateStaysZero) {
    RecordingProfileReader reader;
    reader.answers = {{"Width", 11},     {"Height", 12},  {"FullScreen", 13}, {"VSYNC_WAIT", 14},
                      {"DRAWLEVEL", 15}, {"HARD_TL", 16}, {"FOG", 17},        {"BIT", 18}};
    EXPECT_EQ(readDisplaySettings("D:\\", reader),
              (DisplaySettings{13, 11, 12, 18, 0, 14, 15, 16, 17}));
}

// The directory, "\config.ini" (11 bytes) and the terminating zero must fit in 256 bytes.
TEST(ReadDisplaySettings, APathThatDoesNotFitItsBufferCountsAsAMissingFile) {
    const std::string fits(244, 'd');
    const std::string tooLong(245, 'd');

    RecordingProfileReader reader;
    reader.answers = {{"Width", 800}};
    EXPECT_EQ(readDisplaySettings(fits, reader).width, 800);
    EXPECT_EQ(reader.questions.size(), 8u);
    EXPECT_EQ(configFilePath(fits)->size(), kConfigPathBufferSize - 1);

    reader.questions.clear();
    EXPECT_EQ(readDisplaySettings(tooLong, reader), kDefaults);
    EXPECT_THAT(reader.questions, IsEmpty());
    EXPECT_FALSE(configFilePath(tooLong).has_value());
}

// The whole chain on real files: the directory is a temporary one, so the path reaches the
// file system with its backslash turned into the platform's separator.
class ConfigFile : public ::testing::Test {
protected:
    TempDir directory;
    IniFileProfileReader reader;

    DisplaySettings read() { return readDisplaySettings(directory.path().string(), reader); }
};

TEST_F(ConfigFile, WithoutTheFileEverySettingTakesItsDefault) { EXPECT_EQ(read(), kDefaults); }

TEST_F(ConfigFile, ADirectoryNamedConfigIniReadsAsAMissingFile) {
    std::filesystem::create_directory(directory.path() / "config.ini");
    EXPECT_EQ(read(), kDefaults);
}

TEST_F(ConfigFile, AWindowOfEightHundredBySixHundred) {
    directory.write("config.ini", "[CONFIG]\r\nFullScreen=0\r\nWidth=800\r\nHeight=600\r\n");
    EXPECT_EQ(read(), (DisplaySettings{0, 800, 600, 1, 0, 1, 1, 1, 1}));
}

TEST_F(ConfigFile, KeysInOtherSectionsAreIgnored) {
    directory.write("config.ini",
                    "Width=1\n[DISPLAY]\nWidth=1024\nFullScreen=0\n[CONFIG]\nHeight=600\n"
                    "[SOUND]\nBIT=2\n");
    EXPECT_EQ(read(), (DisplaySettings{1, 640, 600, 1, 0, 1, 1, 1, 1}));
}

TEST_F(ConfigFile, NamesAreReadWithoutRegardToCase) {
    directory.write("config.ini", "[Config]\nwidth=320\nHEIGHT=240\nvsync_wait=0\nhard_tl=2\n");
    EXPECT_EQ(read(), (DisplaySettings{1, 320, 240, 1, 0, 0, 1, 2, 1}));
}

TEST_F(ConfigFile, OnlyTheFirstConfigSectionIsRead) {
    directory.write("config.ini", "[CONFIG]\nWidth=800\n[CONFIG]\nWidth=1024\nHeight=768\n");
    EXPECT_EQ(read(), (DisplaySettings{1, 800, 480, 1, 0, 1, 1, 1, 1}));
}

TEST_F(ConfigFile, MalformedValuesReadAsTheirLeadingNumberAndEmptyOnesAsTheDefault) {
    // As GetPrivateProfileIntA reads them: an empty value, or a key without '=', is missing.
    directory.write("config.ini",
                    "; display settings\n[CONFIG]\nWidth = 800px\nHeight=\nFullScreen=no\n"
                    "BIT=-2\nFOG=+3 ; on\nHARD_TL\nDRAWLEVEL=\"0x10\"\n");
    EXPECT_EQ(read(), (DisplaySettings{0, 800, 480, -2, 0, 1, 16, 1, 3}));
}

// The directory part comes from the system in its own encoding (UTF-8 on POSIX), so every
// backslash byte is a separator; "\xC5\x91" (o with double acute) ends in a byte that code
// page 932 would take for a lead byte, and the separator after it must still be mapped.
TEST(IniFilePath, BackslashesBecomeThePlatformSeparator) {
    const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"dir\\sub\\config.ini", "dir" + sep + "sub" + sep + "config.ini"},
        {"/home/caf\xC3\xA9\\config.ini", "/home/caf\xC3\xA9" + sep + "config.ini"},
        {"/tmp/\xC5\x91\\config.ini", "/tmp/\xC5\x91" + sep + "config.ini"},
        {"config.ini", "config.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IniFileProfileReader::fileSystemPath(c.path), c.expected) << c.path;
    }
}

}  // namespace
