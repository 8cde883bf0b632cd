// Writes score.dat for the end-to-end tests with the score-file code both programs use:
// write-score-file PATH HIGH LOW CHAIN.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "score_file.h"

namespace {

bool parseUnsigned32(const char* text, std::uint32_t& value) {
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || parsed > 0xFFFFFFFFull) return false;
    value = static_cast<std::uint32_t>(parsed);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ScoreRecord record;
    if (argc != 5 || !parseUnsigned32(argv[2], record.scoreHigh) ||
        !parseUnsigned32(argv[3], record.scoreLow) || !parseUnsigned32(argv[4], record.maxChain)) {
        std::fprintf(stderr, "usage: write-score-file PATH HIGH LOW CHAIN\n");
        return 2;
    }
    if (!scorefile::writeScoreFile(argv[1], record)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
