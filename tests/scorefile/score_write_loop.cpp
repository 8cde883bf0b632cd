// Writes score.dat in the given directory over and over until it is killed: record n has the
// low part n and the chain n % 1000, so a reader can tell a record this program wrote.
#include <cstdio>
#include <string>

#include "score_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: score-write-loop DIRECTORY\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/" + scorefile::kFileName;
    for (std::uint32_t n = 1;; ++n) {
        ScoreRecord record;
        record.scoreLow = n;
        record.maxChain = n % 1000;
        if (!scorefile::writeScoreFile(path, record)) return 1;
    }
}
