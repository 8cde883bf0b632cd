// The seed corpora of the fuzz targets are valid inputs of their kinds, so that fuzzing starts
// from inputs that reach past the readers' first checks. Every fuzz target declared in the fuzz
// build has a corpus folder with seeds in it, and every folder's seeds are checked here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dds_reader.h"
#include "ini_reader.h"
#include "midi/midi_file.h"
#include "multipart_form.h"
#include "ranking_address.h"
#include "replay_file.h"
#include "replay_verifier.h"
#include "rules_version.h"
#include "score_file.h"
#include "sound_load_result.h"
#include "wav_reader.h"

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> unsignedBytesOf(const fs::path& path) {
    const std::string bytes = bytesOf(path);
    return {bytes.begin(), bytes.end()};
}

// The fuzz input's texts: each ends with a backslash and a letter (a doubled backslash stands
// for one), the way the fuzzers' data provider cuts strings out of the input.
std::string takeText(std::string& input) {
    std::string text;
    std::size_t i = 0;
    for (; i < input.size(); ++i) {
        if (input[i] != '\\') {
            text += input[i];
            continue;
        }
        if (i + 1 < input.size() && input[i + 1] == '\\') {
            text += '\\';
            ++i;
            continue;
        }
        i += 2;
        break;
    }
    input.erase(0, std::min(i, input.size()));
    return text;
}

void checkWav(const fs::path& path) {
    const std::vector<std::uint8_t> file = unsignedBytesOf(path);  // the result points into it
    EXPECT_EQ(readWav(file).result, sound_load::kLoaded);
}

void checkDds(const fs::path& path) { EXPECT_TRUE(readDds(unsignedBytesOf(path)).has_value()); }

void checkMidi(const fs::path& path) {
    const midi::MidiReadResult read = midi::readMidiFile(unsignedBytesOf(path));
    EXPECT_EQ(read.error, midi::MidiError::None);
    EXPECT_FALSE(read.song.messages.empty());
}

// One seed is a file of three numbers on purpose: it is read, and refused by the check.
void checkScoreFile(const fs::path& path) {
    const scorefile::ScoreNumbers numbers = scorefile::parseScoreNumbers(bytesOf(path));
    EXPECT_GE(numbers.count, 3);
    scorefile::VerifiedScore score;
    EXPECT_EQ(scorefile::verifyScoreBytes(bytesOf(path), score), numbers.count == 4);
}

void checkIni(const fs::path& path) {
    std::string input = bytesOf(path);
    const std::string section = takeText(input);
    const std::string key = takeText(input);
    EXPECT_TRUE(findIniValue(iniTextFromFile(input), section, key).has_value());
}

// The last byte says whether there is a score file; then a script address, a name and a
// comment; the rest is score.dat. A seed has a name, and a score file only when it verifies.
void checkRankingRequest(const fs::path& path) {
    std::string input = bytesOf(path);
    ASSERT_FALSE(input.empty());
    const bool hasScoreFile = (static_cast<unsigned char>(input.back()) & 1) != 0;
    input.pop_back();
    const std::string address = takeText(input);
    const std::string name = takeText(input);
    const std::string comment = takeText(input);
    const std::optional<std::string_view> scoreFile =
        hasScoreFile ? std::optional<std::string_view>(input) : std::nullopt;
    const RankingRequest request =
        makeRankingRequest("http://localhost/r.cgi", name, comment, scoreFile);
    EXPECT_EQ(request.outcome, hasScoreFile ? RankingOutcome::Ready : RankingOutcome::BadScore);
}

void checkReplayFile(const fs::path& path) {
    const auto read = scorefile::decodeReplay(bytesOf(path), kRulesVersion);
    EXPECT_TRUE(read.replay) << read.reason;
}

// The boundary, then the body of an upload form, which is read.
void checkMultipartForm(const fs::path& path) {
    std::string input = bytesOf(path);
    const std::string boundary = takeText(input);
    const ranking::FormParse form = ranking::parseForm(input, boundary);
    EXPECT_TRUE(form.parts) << form.error;
}

const std::map<std::string, std::function<void(const fs::path&)>>& checkers() {
    static const std::map<std::string, std::function<void(const fs::path&)>> table = {
        {"wav", checkWav},
        {"dds", checkDds},
        {"midi", checkMidi},
        {"score_file", checkScoreFile},
        {"ini", checkIni},
        {"ranking_request", checkRankingRequest},
        {"replay_file", checkReplayFile},
        {"multipart_form", checkMultipartForm},
    };
    return table;
}

// The targets the fuzz build declares: add_fuzz_target(fuzz_NAME ...) has its seeds in NAME/.
std::set<std::string> declaredTargets() {
    std::stringstream text(bytesOf(FUZZ_TARGETS_FILE));
    const std::regex declaration(R"(^\s*add_fuzz_target\(fuzz_(\w+))");
    std::set<std::string> names;
    std::smatch match;
    for (std::string line; std::getline(text, line);) {
        if (std::regex_search(line, match, declaration)) names.insert(match[1]);
    }
    return names;
}

TEST(SeedCorpora, EveryFuzzTargetHasSeedsAndEveryFolderIsChecked) {
    const std::set<std::string> targets = declaredTargets();
    ASSERT_FALSE(targets.empty()) << "no add_fuzz_target in " << FUZZ_TARGETS_FILE;
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(SEED_CORPORA)) {
        if (entry.is_directory()) folders.insert(entry.path().filename().string());
    }
    EXPECT_EQ(folders, targets);
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(checkers().contains(folder)) << "no check for the seeds of " << folder;
        EXPECT_FALSE(fs::is_empty(fs::path(SEED_CORPORA) / folder)) << "an empty corpus";
    }
}

TEST(SeedCorpora, EverySeedIsAcceptedByItsReader) {
    for (const auto& [target, check] : checkers()) {
        int seeds = 0;
        for (const auto& entry : fs::directory_iterator(fs::path(SEED_CORPORA) / target)) {
            SCOPED_TRACE(entry.path().string());
            check(entry.path());
            ++seeds;
        }
        EXPECT_GT(seeds, 0) << target << " has no seeds";
    }
}

TEST(SeedCorpora, TheRecordedGameSeedStillProvesItsRecord) {
    // It was recorded by the game; should the rules' behaviour change under the same rules
    // version, this fails: raise the version and record the seed again.
    const VerifyResult result =
        verifyReplayFile(bytesOf(fs::path(SEED_CORPORA) / "replay_file" / "falling_game.rep"));
    ASSERT_TRUE(result.outcome) << result.refusal;
    EXPECT_EQ(result.outcome->record.scoreLow, 1u);
    EXPECT_EQ(result.outcome->record.maxChain, 1u);
    EXPECT_EQ(result.outcome->frames, 135u);
}

}  // namespace
