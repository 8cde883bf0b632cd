// The address the ranking dialog hands to the browser, computed by the shared request logic
// for the end-to-end tests of the desktop ranksend:
//   ranking-request-address SCRIPT_ADDRESS NAME COMMENT SCORE_FILE
// NAME and COMMENT are the code page 932 bytes read from the dialog's fields. Prints the
// hand-off address and ends with 0; ends with 1 when the request has no address (empty name,
// or a missing or altered score file). With SCRIPT_ADDRESS alone, prints the address the
// ranking display button opens.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "hand_off_address.h"
#include "ranking_address.h"
#include "ranking_limits.h"

namespace {

std::optional<std::string> fileBytes(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// As the dialog's fields are read: at most this many bytes of each.
std::string fieldBytes(const char* text) { return std::string(text).substr(0, kFieldMaxBytes); }

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) {
        std::printf("%s\n", handOffAddress(argv[1]).c_str());
        return 0;
    }
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: ranking-request-address SCRIPT_ADDRESS [NAME COMMENT SCORE_FILE]\n");
        return 2;
    }
    const std::optional<std::string> score = fileBytes(argv[4]);
    const RankingRequest request =
        makeRankingRequest(argv[1], fieldBytes(argv[2]), fieldBytes(argv[3]),
                           score ? std::optional<std::string_view>(*score) : std::nullopt);
    if (request.outcome != RankingOutcome::Ready) return 1;
    std::printf("%s\n", handOffAddress(request.address).c_str());
    return 0;
}
