// Checks a score.dat with the score-file code, as the ranking submitter reads it: prints the
// record ("high low chain") and ends with 0 when all four numbers are there and the check value
// matches; ends with 1 otherwise. The end-to-end tests run it on the file the game wrote.
#include <cstdio>

#include "score_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: score-check PATH\n");
        return 2;
    }
    scorefile::VerifiedScore verified;
    if (!scorefile::readVerified(argv[1], verified)) {
        std::printf("rejected\n");
        return 1;
    }
    std::printf("%u %u %u\n", static_cast<unsigned>(verified.record.scoreHigh),
                static_cast<unsigned>(verified.record.scoreLow),
                static_cast<unsigned>(verified.record.maxChain));
    return 0;
}
