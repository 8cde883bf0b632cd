// Prints what our own initialisation-file reader answers for each query given on the command
// line, one answer per line, in the same form as the Windows probe that asks
// GetPrivateProfileIntA. Arguments come in fours: file path, section, key, default.
#include <cstdio>
#include <cstdlib>

#include "ini_file_profile_reader.h"

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 1) % 4 != 0) {
        std::fprintf(stderr, "usage: profile-read (PATH SECTION KEY DEFAULT)...\n");
        return 2;
    }
    IniFileProfileReader reader;
    for (int i = 1; i + 3 < argc; i += 4) {
        const int defaultValue = std::atoi(argv[i + 3]);
        std::printf("%d\n", reader.readInteger(argv[i + 1], argv[i + 2], defaultValue, argv[i]));
    }
    return 0;
}
