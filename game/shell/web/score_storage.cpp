#include "score_storage.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "browser_page.h"
#include "replay_file.h"
#include "stored_score.h"

namespace {

constexpr const char* kScoreKey = "score.dat";
constexpr const char* kReplayKey = "score.rep";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

namespace score_storage {

void restore(const char* path) {
    const std::string replayPath = scorefile::replayPathFor(path);
    std::remove(path);
    std::remove(replayPath.c_str());
    const auto stored = browser_page::readStorage(kScoreKey);
    if (!stored) return;
    const auto bytes = decodeStoredScore(*stored);
    if (!bytes) return;
    writeFile(path, *bytes);
    if (const auto storedReplay = browser_page::readStorage(kReplayKey)) {
        if (const auto replay = decodeStoredReplay(*storedReplay, *bytes))
            writeFile(replayPath, *replay);
    }
}

void keep(const char* path, bool replayChanged) {
    const std::string scoreBytes = readFile(path);
    browser_page::writeStorage(kScoreKey, encodeStoredScore(scoreBytes));
    if (!replayChanged) return;
    const std::string replay = bestReplay(path);
    if (replay.empty() || !browser_page::writeStorage(kReplayKey, encodeStoredScore(replay)))
        browser_page::removeStorage(kReplayKey);
}

std::string bestReplay(const char* path) {
    std::string replay = readFile(scorefile::replayPathFor(path));
    return isReplayOfRecord(replay, readFile(path)) ? replay : std::string();
}

}  // namespace score_storage
