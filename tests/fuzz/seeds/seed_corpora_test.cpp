// The seed corpora of the fuzz targets are valid files of their kinds, so that fuzzing starts
// from inputs that reach past the readers' first checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dds_reader.h"
#include "ini_reader.h"
#include "midi/midi_file.h"
#include "replay_file.h"
#include "replay_verifier.h"
#include "rules_version.h"
#include "score_file.h"
#include "sound_load_result.h"
#include "wav_reader.h"

namespace {

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::filesystem::path> seeds(const char* target) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SEED_CORPORA) / target)) {
        paths.push_back(entry.path());
    }
    return paths;
}

TEST(SeedCorpora, EverySeedIsAcceptedByItsReader) {
    for (const auto& path : seeds("wav")) {
        SCOPED_TRACE(path.string());
        const std::vector<std::uint8_t> file = bytesOf(path);
        EXPECT_EQ(readWav(file).result, sound_load::kLoaded);
    }
    for (const auto& path : seeds("dds")) {
        SCOPED_TRACE(path.string());
        EXPECT_TRUE(readDds(bytesOf(path)).has_value());
    }
    for (const auto& path : seeds("midi")) {
        SCOPED_TRACE(path.string());
        const midi::MidiReadResult read = midi::readMidiFile(bytesOf(path));
        EXPECT_EQ(read.error, midi::MidiError::None);
        EXPECT_FALSE(read.song.messages.empty());
    }
    int verified = 0;
    for (const auto& path : seeds("score_file")) {
        const std::vector<std::uint8_t> file = bytesOf(path);
        scorefile::VerifiedScore score;
        verified += scorefile::verifyScoreBytes(std::string(file.begin(), file.end()), score);
    }
    EXPECT_GE(verified, 3);  // one seed is a file of three numbers on purpose
    for (const auto& path : seeds("ini")) {
        SCOPED_TRACE(path.string());
        const std::vector<std::uint8_t> file = bytesOf(path);
        // The fuzz input holds the section and key names first, each ended by "\n" written
        // as a backslash and a letter; the file's bytes follow.
        const std::string input(file.begin(), file.end());
        const std::size_t afterSection = input.find("\\n") + 2;
        const std::size_t afterKey = input.find("\\n", afterSection) + 2;
        const std::string section = input.substr(0, afterSection - 2);
        const std::string key = input.substr(afterSection, afterKey - 2 - afterSection);
        EXPECT_TRUE(findIniValue(iniTextFromFile(input.substr(afterKey)), section, key).has_value());
    }
    for (const auto& path : seeds("replay_file")) {
        SCOPED_TRACE(path.string());
        const std::vector<std::uint8_t> file = bytesOf(path);
        const auto read = scorefile::decodeReplay(std::string(file.begin(), file.end()), kRulesVersion);
        EXPECT_TRUE(read.replay) << read.reason;
    }
}

TEST(SeedCorpora, TheRecordedGameSeedStillProvesItsRecord) {
    // It was recorded by the game; should the rules' behaviour change under the same rules
    // version, this fails: raise the version and record the seed again.
    const std::vector<std::uint8_t> file =
        bytesOf(std::filesystem::path(SEED_CORPORA) / "replay_file" / "falling_game.rep");
    const VerifyResult result = verifyReplayFile(std::string(file.begin(), file.end()));
    ASSERT_TRUE(result.outcome) << result.refusal;
    EXPECT_EQ(result.outcome->record.scoreLow, 1u);
    EXPECT_EQ(result.outcome->record.maxChain, 1u);
    EXPECT_EQ(result.outcome->frames, 135u);
}

}  // namespace
