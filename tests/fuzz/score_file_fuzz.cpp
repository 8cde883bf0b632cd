// score.dat's two reading rules on any bytes, from memory and from a file: the game's rule
// leaves zeros or a record that passes the check, the submitter's accepts only four numbers
// with a matching check, both agree on a file that passes, and what passes is written back
// as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

#include "fuzz_check.h"
#include "score_file.h"

namespace {

// One file per fuzzing process, in memory where the system offers a folder for that, removed
// when the process ends.
struct ScratchFile {
    std::string path = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                       "/score-fuzz-" + std::to_string(static_cast<long>(::getpid())) + ".dat";
    ~ScratchFile() { std::remove(path.c_str()); }
};

const std::string& scratchFile() {
    static const ScratchFile file;
    return file.path;
}

void writeBytes(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    FUZZ_CHECK(std::fclose(file) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const scorefile::ScoreNumbers numbers = scorefile::parseScoreNumbers(bytes);
    FUZZ_CHECK(numbers.count >= 0 && numbers.count <= 4);

    scorefile::VerifiedScore fromMemory;
    const bool verified = scorefile::verifyScoreBytes(bytes, fromMemory);
    FUZZ_CHECK(!verified || numbers.count == 4);
    if (verified) {
        FUZZ_CHECK(scorefile::checkValue(fromMemory.record) == fromMemory.check);
        scorefile::VerifiedScore again;
        FUZZ_CHECK(
            scorefile::verifyScoreBytes(scorefile::formatScoreFile(fromMemory.record), again));
        FUZZ_CHECK(again.record == fromMemory.record);
    }

    // The same bytes as a file, read by both programs' rules.
    const std::string& path = scratchFile();
    writeBytes(path, bytes);
    scorefile::VerifiedScore fromFile;
    FUZZ_CHECK(scorefile::readVerified(path, fromFile) == verified);
    if (verified) FUZZ_CHECK(fromFile.record == fromMemory.record);

    ScoreRecord game;  // as after program start
    game.scoreHigh = 1;
    game.scoreLow = 2;
    game.maxChain = 3;
    scorefile::readIntoRecord(path, game);
    FUZZ_CHECK(game == ScoreRecord{} || verified || numbers.count < 4);
    if (verified) FUZZ_CHECK(game == fromMemory.record);
    if (!(game == ScoreRecord{})) {
        scorefile::VerifiedScore check;
        FUZZ_CHECK(scorefile::verifyScoreBytes(scorefile::formatScoreFile(game), check));
    }
    return 0;
}
