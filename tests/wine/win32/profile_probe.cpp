// Prints what GetPrivateProfileIntA answers for each query given on the command line, one
// answer per line. Arguments come in fours: file path, section, key, default. The end-to-end
// test compares these answers with our own reader's on the same files.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 1) % 4 != 0) {
        std::fprintf(stderr, "usage: profile-probe (PATH SECTION KEY DEFAULT)...\n");
        return 2;
    }
    for (int i = 1; i + 3 < argc; i += 4) {
        const int defaultValue = std::atoi(argv[i + 3]);
        const UINT value = GetPrivateProfileIntA(argv[i + 1], argv[i + 2], defaultValue, argv[i]);
        std::printf("%d\n", static_cast<int>(value));
    }
    return 0;
}
